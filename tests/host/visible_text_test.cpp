#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/visible_text.h"
#include "tests/support/temp_drive.h"

extern char** environ;

namespace {

TEST(VisibleText, ControlsBecomeEscapesTheRestPasses) {
  struct Row {
    std::string text;
    bool utf8;
    std::string shown;
  } rows[] = {
      {"plain name.bmp : name is too long\n", true, "plain name.bmp : name is too long\n"},
      {"\x1b]52;c;aGVsbG8=\a\x1b[2J.bmp\n", true, "\\033]52;c;aGVsbG8=\\a\\033[2J.bmp\n"},
      {"tab\there\rdel\x7f", false, "tab\\there\\rdel\\177"},
      {"\xc2\x9bJ caf\xc3\xa9 \xe5\xa4\x8f", true, "\\233J caf\xc3\xa9 \xe5\xa4\x8f"},  // C1 CSI as UTF-8
      {"\x9bJ.bmp \xe0\xa0", false, "\\233J.bmp \xe0\xa0"},  // a byte 9Bh where UTF-8 is not spoken
      {"\xc2\xa0\xc2", true, "\xc2\xa0\xc2"},
  };
  for (const Row& row : rows) EXPECT_EQ(host::VisibleText(row.text, row.utf8), row.shown) << row.shown;
  // One line stays one line: its line ends too are escapes.
  EXPECT_EQ(host::VisibleLine("a\npexlo: forged\x1b[2J.bmp", true), "a\\npexlo: forged\\033[2J.bmp");
}

// Runs pexlo with standard output and standard error on a terminal, and
// returns what the terminal received.
std::string OnATerminal(const std::vector<std::string>& args) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  grantpt(master);
  unlockpt(master);
  std::string slave = ptsname(master);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, slave.c_str(), O_WRONLY | O_NOCTTY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> argv = {PEXLO_BINARY, "--display=none", "--codepage=raw"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (std::string& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  std::string seen;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 2000) <= 0) break;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  waitpid(pid, nullptr, 0);
  close(master);
  return seen;
}

// Names reach a terminal as escapes, never as controls; a pipe gets the bytes.
TEST(VisibleText, NamesCannotDriveTheTerminal) {
  testing_support::TempDrive drive;
  std::string name = "\x1b]52;c;aGVsbG8=\a\x1b[2J.bmp";
  std::string seen = OnATerminal({"--drive-c=" + drive.path().string(), name});
  EXPECT_NE(seen.find("\\033]52;c;aGVsbG8=\\a\\033[2J.bmp : name is too long"), std::string::npos) << seen;
  EXPECT_NE(seen.find("pexlo: \\033]52;c;aGVsbG8=\\a\\033[2J.bmp: the name is too long"), std::string::npos) << seen;
  EXPECT_EQ(seen.find('\x1b'), std::string::npos) << seen;
  EXPECT_EQ(seen.find('\a'), std::string::npos) << seen;
  std::string c1 = OnATerminal({"--drive-c=" + drive.path().string(), "-d", "\x9bJ.bmp"});
  EXPECT_NE(c1.find("infile=\\233J.bmp"), std::string::npos) << c1;
  EXPECT_EQ(c1.find('\x9b'), std::string::npos) << c1;
}

// A name with a line end cannot forge a line of the host's own.
TEST(VisibleText, ANameIsOneLineOfAMessage) {
  testing_support::TempDrive drive;
  std::string name = "x\npexlo: forged.bmp";
  drive.write(name, {'B', 'M'});
  std::string seen = OnATerminal({"--drive-c=" + drive.path().string(), name});
  EXPECT_NE(seen.find("/x\\npexlo: forged.bmp: not a BMP picture"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("\npexlo: forged"), std::string::npos) << seen;
}

}  // namespace
