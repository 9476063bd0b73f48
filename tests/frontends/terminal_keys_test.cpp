#include "frontends/terminal_keys.h"

#include <gtest/gtest.h>

namespace {

using frontends::TerminalKeyParser;
using Keys = std::vector<uint16_t>;

TEST(TerminalKeys, EverySequenceTerminalsSendForTheArrows) {
  struct Row {
    const char* bytes;
    Keys keys;
  } rows[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {0x48E0, 0x50E0, 0x4DE0, 0x4BE0}},
      {"\x1bOA\x1bOB", {0x48E0, 0x50E0}},             // application cursor keys
      {"\x1b[1;5A\x1b[1;2B", {0x48E0, 0x50E0}},       // with modifiers
      {"\x1b[5~", {}},                                // a key the handheld lacks
      {" \r\ta Z9\x7f", {0x3920, 0x1C0D, 0x0F09, 0x1E61, 0x3920, 0x2C5A, 0x0A39, 0x0E08}},
      {"\x1b" "a", {0x011B, 0x1E61}},                 // Esc, then a key
      // The terminal's late answers to the questions asked at the start are no keys.
      {"\x1b[?63;1;2;4;22c\x1b[B", {0x50E0}},
      {"\x1b_Gi=31;OK\x1b\\ ", {0x3920}},
      {"\x1b]11;rgb:0000/0000/0000\a\x1bP1$r0m\x1b\\", {}},
  };
  for (const Row& row : rows) {
    TerminalKeyParser parser;
    EXPECT_EQ(parser.feed(row.bytes), row.keys) << row.bytes;
    EXPECT_FALSE(parser.pending());
  }
}

TEST(TerminalKeys, ALoneEscIsToldFromASequenceByThePause) {
  TerminalKeyParser parser;
  EXPECT_EQ(parser.feed("\x1b"), Keys{});
  EXPECT_TRUE(parser.pending());
  EXPECT_EQ(parser.timeout(), Keys{0x011B});
  EXPECT_EQ(parser.feed("\x1b["), Keys{});  // the rest comes later
  EXPECT_EQ(parser.feed("B"), Keys{0x50E0});
  EXPECT_EQ(parser.feed("\x1b["), Keys{});
  EXPECT_EQ(parser.timeout(), Keys{});      // a cut sequence is dropped
}

}  // namespace
