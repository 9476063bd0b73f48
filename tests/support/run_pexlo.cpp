/*
 * Runs the program as a child process and gathers what it leaves behind. RunPexlo keeps its files
 * in a .run folder on the drive, builds the command line, has StartProgram spawn it, waits, and
 * reads output, errors, trace and screen dump into a RunResult. Files are read after the wait,
 * once the child has finished writing them; errors sent to a terminal are read before it. Runs on
 * one drive share the .run files, so they must follow one another.
 */
#include "tests/support/run_pexlo.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "tests/support/error_terminal.h"

extern char** environ;

namespace testing_support {

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> RunResult::traced(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : trace)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

std::vector<uint8_t> RunResult::row(int y, int bytes) const {
  // A row takes 256 bytes of screen memory, so the dump must hold at least 256 * y + bytes bytes.
  return std::vector<uint8_t>(screen.begin() + 256 * y, screen.begin() + 256 * y + bytes);
}

std::vector<uint8_t> PatternedScreen() {
  std::vector<uint8_t> screen(65536);
  // The step of 7 sets neighbours in a row apart. 256 * 7 is 0 modulo 256, so without the row's
  // own 3 each byte would equal the one above it.
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint8_t>(i * 7 + i / 256 * 3 + 1);
  return screen;
}

RunResult RunPexlo(const TempDrive& drive, const std::vector<std::string>& args, const RunSetup& setup) {
  std::filesystem::path work = drive.path() / ".run";
  std::filesystem::create_directories(work);
  std::string trace = (work / "trace.txt").string(), dump = (work / "screen.bin").string();
  std::string out = (work / "out.txt").string(), err = (work / "err.txt").string();
  // The output and error files are truncated on opening, but these two are left to the child: an
  // old one would pass for the result of a run that died early.
  std::filesystem::remove(trace);
  std::filesystem::remove(dump);

  std::vector<std::string> argv = {PEXLO_BINARY, "--display=none", "--drive-c=" + drive.path().string(),
                                   "--trace=" + trace, "--screen-dump=" + dump};
  if (setup.raw) argv.push_back("--codepage=raw");
  if (!setup.screenInit.empty()) {
    std::string init = (work / "init.bin").string();
    std::ofstream(init, std::ios::binary)
        .write(reinterpret_cast<const char*>(setup.screenInit.data()), static_cast<std::streamsize>(setup.screenInit.size()));
    argv.push_back("--screen-init=" + init);
  }
  argv.insert(argv.end(), args.begin(), args.end());
  if (setup.unprivileged && geteuid() == 0) {
    // The child, running as user 65534, has to create its trace and dump in this folder.
    std::filesystem::permissions(work, std::filesystem::perms::all);
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }

  std::optional<ErrorTerminal> terminal;
  if (setup.errorTerminal) terminal.emplace();
  pid_t pid = StartProgram(std::move(argv), setup.env, out, err, false, terminal ? terminal->farEnd() : -1);
  // Read before the wait, since a child blocked on a full terminal would never exit.
  std::string errorBytes = terminal ? terminal->readAll() : "";
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);

  RunResult result;
  // A run ended by signal 11 gives 128 + 11 = 139, apart from the usual small exit codes.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.out = Slurp(out);
  result.err = terminal ? errorBytes : Slurp(err);
  result.trace = Lines(Slurp(trace));
  std::string screen = Slurp(dump);
  result.screen.assign(screen.begin(), screen.end());
  return result;
}

pid_t StartProgram(std::vector<std::string> argv, const std::vector<std::string>& env, const std::string& out,
                   const std::string& err, bool ownGroup, int errorFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errorFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  }
  std::vector<char*> cargs;
  // These pointers reach into argv's own strings, so argv must not change before the spawn.
  for (std::string& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  // The caller's entries come first, so that a lookup taking the first match finds them ahead of
  // an inherited variable of the same name.
  std::vector<std::string> entries(env);
  for (char** e = environ; *e; ++e) entries.emplace_back(*e);
  std::vector<char*> cenv;
  for (std::string& e : entries) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  pid_t pid = 0;
  // The first argument must be a path, as posix_spawn does not search PATH; failure comes back as
  // the return value.
  int spawned = posix_spawn(&pid, cargs[0], &actions, &attributes, cargs.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error(std::string("cannot start ") + cargs[0]);
  return pid;
}

RunResult RunPexloOn(const std::vector<uint8_t>& screen, const TempDrive& drive, const std::vector<std::string>& args) {
  RunSetup setup;
  setup.screenInit = screen;
  return RunPexlo(drive, args, setup);
}

}  // namespace testing_support
