/*
 * Parses key names, key lists and whole pexlo command lines, and compares the results with values
 * written out in each test. A command line is split three ways: options the host takes for itself,
 * arguments left for the program, and pictures. Failures come back as text, in `error` or in the
 * string passed as `bad`. Pictures can be given in two forms, as copied strings or as pointers to
 * text held by the caller, and the later tests pass both forms to the same parser.
 */
#include "host/key_names.h"

#include <gtest/gtest.h>

#include "host/host_options.h"

namespace {

// A code has the scan code in its high byte and the character in its low byte: "a" is 0x1E61, scan
// code 1Eh and character 61h. The arrows have no character and carry E0h there instead.
TEST(KeyNames, AsAPcKeyboardDeliversThem) {
  struct Row {
    const char* name;
    uint16_t key;
  } rows[] = {{"up", 0x48E0}, {"down", 0x50E0}, {"esc", 0x011B}, {"space", 0x3920}, {"enter", 0x1C0D},
              {"a", 0x1E61},  {"z", 0x2C7A},    {"1", 0x0231},   {"0", 0x0B30},     {"0x4800", 0x4800}};
  for (const Row& row : rows) EXPECT_EQ(host::KeyByName(row.name), row.key) << row.name;
  // Names are matched in lower case only, and a hexadecimal code needs exactly four digits: two or
  // five are refused.
  for (const char* bad : {"", "UP", "0x48", "0x48000", "ctrl", "0xZZZZ"}) EXPECT_FALSE(host::KeyByName(bad)) << bad;
}

TEST(KeyNames, ListsAndGroups) {
  std::string bad;
  auto keys = host::ParseKeyList("down,down+down,esc", bad);
  ASSERT_TRUE(keys);
  // A comma starts a new group and a plus adds a key to the current one, so this list gives groups
  // of one, two and one keys.
  EXPECT_EQ(*keys, (std::vector<std::vector<uint16_t>>{{0x50E0}, {0x50E0, 0x50E0}, {0x011B}}));
  // An empty item fails the whole list; it is not skipped.
  EXPECT_FALSE(host::ParseKeyList("down,,esc", bad));
  EXPECT_FALSE(host::ParseKeyList("down,spaec", bad));
  EXPECT_EQ(bad, "spaec");
}

TEST(HostOptions, AreTakenOutBeforeThePicture) {
  auto parsed = host::ParseHostCommandLine({"pexlo", "--machine=pc", "-k", "--power=battery", "a.bmp", "b c.bmp", ""});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.kind, machine::MachineKind::Pc);
  EXPECT_EQ(parsed.options.power, host::PowerChoice::Battery);
  // The unknown single-letter option does not end the host's options: --power after -k is still
  // taken, while -k stays with the program.
  EXPECT_EQ(parsed.options.programArgs, (std::vector<std::string>{"pexlo", "-k"}));
  EXPECT_EQ(parsed.options.pictures, (std::deque<std::string>{"a.bmp", "b c.bmp", ""}));
  // After "--" the host takes no more options, so --machine=pc reaches the program. The "--"
  // itself is dropped.
  auto ended = host::ParseHostCommandLine({"pexlo", "--", "--machine=pc", "x"});
  EXPECT_EQ(ended.options.programArgs, (std::vector<std::string>{"pexlo", "--machine=pc"}));
  EXPECT_EQ(ended.options.pictures, (std::deque<std::string>{"x"}));
  // The major version goes into the high byte and the minor into the low byte.
  EXPECT_EQ(host::ParseHostCommandLine({"pexlo", "--battery-service=1.2"}).options.batteryVersion, 0x0102);
  EXPECT_FALSE(host::ParseHostCommandLine({"pexlo", "--battery-service=none"}).options.batteryVersion);
}

TEST(HostOptions, BadOnesAreNamed) {
  struct Row {
    const char* arg;
    const char* error;
  } rows[] = {{"--bogus", "pexlo: unknown option --bogus (pexlo --help lists the options)"},
              {"--machine=amiga", "pexlo: bad value for --machine: amiga (mobilegear, mobilegear-rom, pc or no-video-bios)"},
              {"--battery-service=1", "pexlo: bad value for --battery-service: 1 (none, or a version such as 1.1)"},
              {"--fault=getinfo:0", "pexlo: bad value for --fault: getinfo:0 (getinfo:N, setspeed:N, setindicator:N, "
                                    "write:N or slowopen:N with N from 1, or farmem)"},
              {"--keys=up,bogus", "pexlo: bad value for --keys: up,bogus (key names joined by , and +: up down left "
                                  "right esc space enter tab backspace, a-z, 0-9 or 0xNNNN)"},
              {"--trace", "pexlo: option --trace needs a value (FILE)"}};
  for (const Row& row : rows) EXPECT_EQ(host::ParseHostCommandLine({"pexlo", row.arg}).error, row.error);
}

// Nothing reads an option after a picture: it is named, never dropped,
// among the pictures copied or those read where the process holds them.
TEST(HostOptions, AnOptionAfterAPictureIsAnError) {
  for (const char* late : {"-r", "--snapshot=x.png", "--", "-"}) {
    auto parsed = host::ParseHostCommandLine({"pexlo", "-s", "a.bmp", "b.bmp", late, "c.bmp"});
    EXPECT_EQ(parsed.error, std::string("pexlo: ") + late + ": options go before the first picture");
    std::string c = "c.bmp", option = late;
    // These are pointers into the two strings above, which must outlive the call.
    std::vector<char*> held = {c.data(), option.data()};
    EXPECT_EQ(host::ParseHostCommandLine({"pexlo", "-s", "a.bmp"}, held).error, parsed.error);
  }
}

// Held pictures follow those copied; with any, a lone -h is the program's option.
TEST(HostOptions, HeldPicturesFollowTheCopiedOnes) {
  std::string b = "b.bmp", empty;
  std::vector<char*> held = {b.data(), empty.data()};
  auto parsed = host::ParseHostCommandLine({"pexlo", "-s", "a.bmp"}, held);
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.pictures, (std::deque<std::string>{"a.bmp"}));
  EXPECT_EQ(std::vector<std::string>(parsed.options.heldPictures.begin(), parsed.options.heldPictures.end()),
            (std::vector<std::string>{"b.bmp", ""}));
  auto habit = host::ParseHostCommandLine({"pexlo", "-h"}, held);
  EXPECT_FALSE(habit.options.help);
  EXPECT_TRUE(host::ParseHostCommandLine({"pexlo", "-h"}).options.help);
}

}  // namespace
