// The terminal front-end on a pseudo-terminal that answers as a terminal
// would: the drawing chosen from the terminal's size and answers, and no
// escape sequence at all for a terminal without cursor addressing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/frontends/fake_terminal.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::FakeTerminal;
using testing_support::TerminalSize;

const std::string Questions = "\x1b[c";  // the last question, which every terminal answers
const std::string Sixel4 = "\x1b[?63;1;2;4;6;9;15;22c";  // device attributes with sixel graphics
const std::string NoSixel = "\x1b[?62;22c";
const std::string KittyOk = "\x1b_Gi=31;OK\x1b\\";

class TerminalRun : public testing::Test {
 protected:
  TerminalRun() {
    std::filesystem::copy_file(std::filesystem::path(PEXLO_SOURCE_DIR) / "samples/CHART24.BMP",
                               drive.path() / "CHART24.BMP");
  }
  // Reads what the program draws until it waits for a key, as its trace says.
  bool waits(FakeTerminal& terminal) const {
    for (int i = 0; i < 1000; ++i) {
      std::ifstream trace(drive.path() / "trace.txt");
      for (std::string line; std::getline(trace, line);)
        if (line == "wait") return true;
      terminal.readUntil("\x01", terminal.output().size(), std::chrono::milliseconds(10));
    }
    return false;
  }
  std::vector<std::string> environment(const std::string& term) const {
    std::vector<std::string> env = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
    if (!term.empty()) env.push_back(term);
    return env;
  }
  testing_support::TempDrive drive;
};

// The number that follows `prefix` in `out`, or -1.
int NumberAfter(const std::string& out, const std::string& prefix) {
  size_t at = out.find(prefix);
  if (at == std::string::npos) return -1;
  at += prefix.size();
  size_t end = out.find_first_not_of("0123456789", at);
  return end > at ? std::stoi(out.substr(at, end - at)) : -1;
}

// How the first picture was drawn: "sixel", "kitty" or "iterm2" with its
// scale, or "blocks".
std::string Drawing(const std::string& out) {
  if (int width = NumberAfter(out, "\x1bP0;1;0q\"1;1;"); width > 0) return "sixel " + std::to_string(width / 640);
  if (int width = NumberAfter(out, "\x1b_Ga=T,f=24,o=z,s="); width > 0) return "kitty " + std::to_string(width / 640);
  if (out.find("\x1b]1337;File=inline=1;") != std::string::npos)
    return "iterm2 " + std::to_string(NumberAfter(out, "px;height=") / 240);
  if (out.find("\u2584") != std::string::npos || out.find("\u2580") != std::string::npos) return "blocks";
  return "nothing";
}

// (size in cells and pixels, --terminal, what the terminal answers) -> the
// drawing; a sixel picture stays within 1000 x 1000 pixels unless the
// terminal says it takes more.
TEST_F(TerminalRun, DrawsAsTheTerminalsSizeAndAnswersAllow) {
  struct Case {
    TerminalSize size;
    std::string mode, answers, drawing;
  } cases[] = {
      {{100, 30, 1000, 600}, "auto", Sixel4, "sixel 1"},
      {{220, 60, 2200, 1200}, "auto", Sixel4, "sixel 1"},  // 2 would be 1280 px wide
      {{220, 60, 2200, 1200}, "auto", "\x1b[?2;0;2000;2000S" + Sixel4, "sixel 3"},
      {{220, 60, 2200, 1200}, "auto", "\x1b[?2;0;1500;400S" + Sixel4, "sixel 1"},
      {{220, 60, 2200, 1200}, "auto", "\x1b[?2;3;0;0S" + Sixel4, "sixel 1"},  // the question failed
      {{220, 60, 2200, 1200}, "auto", "\x1b[?2;0;600;600S" + Sixel4, "blocks"},
      {{220, 60, 2200, 1200}, "auto", KittyOk + NoSixel, "kitty 3"},
      {{220, 60, 2200, 1200}, "auto", KittyOk + "\x1b[?2;0;1000;1000S" + Sixel4, "kitty 3"},
      {{100, 30, 0, 0}, "auto", Sixel4, "blocks"},  // no pixel size: a picture cannot be sized
      {{100, 30, 1000, 600}, "auto", NoSixel, "blocks"},
      {{220, 60, 2200, 1200}, "sixel", NoSixel, "sixel 1"},
      {{220, 60, 2200, 1200}, "sixel", "\x1b[?2;0;4096;4096S" + NoSixel, "sixel 3"},
      {{220, 60, 2200, 1200}, "iterm2", "", "iterm2 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + " " + std::to_string(c.size.xpixels) + "x" + std::to_string(c.size.ypixels) + " " +
                 testing::PrintToString(c.answers));
    std::filesystem::remove(drive.path() / "trace.txt");
    FakeTerminal terminal(c.size, {"--display=terminal", "--terminal=" + c.mode, "--trace=trace.txt", "-k", "CHART24.BMP"},
                          environment("TERM=xterm-256color"), drive.path().string());
    if (c.mode == "auto" || c.mode == "sixel") {
      ASSERT_TRUE(terminal.readUntil(Questions));
      terminal.type(c.answers);
    }
    size_t asked = terminal.output().size();
    ASSERT_TRUE(waits(terminal));
    ASSERT_TRUE(terminal.readUntil("CHART24.BMP", asked)) << terminal.output();  // the status line comes last
    EXPECT_EQ(Drawing(terminal.output().substr(asked)), c.drawing);
    terminal.type("\x1b");
    EXPECT_EQ(terminal.finish(), 0);
  }
}

// A terminal that cannot move its cursor gets not one escape sequence: an
// automatic choice shows nothing and says so on standard error (a terminal
// here); asked for, the terminal is an error. One the database does not know
// is taken to be like the others.
TEST_F(TerminalRun, NoCursorAddressingNoEscapeSequence) {
  struct Case {
    std::string term, display;
    int status;
    std::string said;
  } cases[] = {
      {"TERM=dumb", "auto", 0, "pexlo: the terminal cannot move its cursor (TERM=dumb); the run is not shown\r\n"},
      {"", "auto", 0, "pexlo: the terminal cannot move its cursor (TERM is not set); the run is not shown\r\n"},
      {"TERM=", "auto", 0, "pexlo: the terminal cannot move its cursor (TERM is not set); the run is not shown\r\n"},
      {"TERM=dumb", "terminal", 2, "pexlo: cannot open the display: the terminal cannot move its cursor (TERM=dumb)\r\n"},
      {"TERM=dumb", "none", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term + " --display=" + c.display);
    FakeTerminal terminal({100, 30, 1000, 600}, {"--display=" + c.display, "-k", "-d", "CHART24.BMP"},
                          environment(c.term), drive.path().string());
    EXPECT_EQ(terminal.finish(), c.status);
    const std::string& out = terminal.output();
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    if (c.status == 0) {
      EXPECT_NE(out.find("Please push any key"), std::string::npos) << out;
    }
    if (c.said.empty()) {
      EXPECT_EQ(out.find("pexlo:"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(c.said), std::string::npos) << out;
    }
  }
  FakeTerminal unknown({100, 30, 1000, 600}, {"--display=auto", "-k", "CHART24.BMP"},
                       environment("TERM=no-such-terminal"), drive.path().string());
  ASSERT_TRUE(unknown.readUntil("CHART24.BMP")) << unknown.output();
  unknown.type("\x1b");
  EXPECT_EQ(unknown.finish(), 0);
  EXPECT_NE(unknown.output().find("\x1b[?1049h"), std::string::npos);
}

}  // namespace
