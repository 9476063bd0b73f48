/*
 * Starts the program in a process group of its own, under strace when that can be run, and polls
 * until it ends or passes its time limit. Meanwhile one thread samples the memory of the process
 * tree, and another may carry out the caller's action after a delay. Both are joined before the
 * output files and the strace log are read into the WatchedRun. ReadTrace parses that log as text,
 * so it depends on the strace options RunWatched chooses.
 */
#include "tests/support/watched_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/support/run_pexlo.h"

namespace testing_support {

namespace {

constexpr const char* Strace = "/usr/bin/strace";

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The process and every process below it, through each of its threads' children.
void Tree(pid_t pid, std::vector<pid_t>& tree) {
  tree.push_back(pid);
  std::error_code ec;
  // With ec, a process that has already gone gives an empty listing here instead of an exception.
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream children(task.path() / "children");
    for (pid_t child; children >> child;) Tree(child, tree);
  }
}

uint64_t ProportionalBytes(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  // Pss divides a shared page among the processes that map it, so adding up the tree does not
  // count it twice. The figure is in kB: 2048 becomes 2097152 bytes. A process without a readable
  // figure counts as 0.
  for (std::string line; std::getline(rollup, line);)
    if (line.rfind("Pss:", 0) == 0) return std::stoull(line.substr(4)) * 1024;
  return 0;
}

// Samples the memory of the run's processes until told to stop.
class MemoryWatch {
 public:
  explicit MemoryWatch(pid_t root)
      : thread_([this, root] {
          while (!done_) {
            std::vector<pid_t> tree;
            // Walked afresh for each sample, since decoding processes come and go during a run.
            Tree(root, tree);
            uint64_t sum = 0;
            for (pid_t pid : tree) sum += ProportionalBytes(pid);
            peak_ = std::max<uint64_t>(peak_, sum);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  uint64_t stop() {
    done_ = true;
    thread_.join();
    return peak_;
  }

 private:
  std::atomic<bool> done_{false};
  std::atomic<uint64_t> peak_{0};
  // Declared last because members are initialised in this order and the thread uses done_ and
  // peak_ as soon as it starts.
  std::thread thread_;
};

// The quoted text that begins at or after from, and where it ends.
std::string Quoted(const std::string& line, size_t from, size_t& end) {
  size_t open = line.find('"', from);
  end = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
  return end == std::string::npos ? "" : line.substr(open + 1, end - open - 1);
}

// strace's lines, each "PID call(ARGUMENTS) = RESULT": the programs started
// or tried, but the first (pexlo) and its decoding processes, and the files
// opened or tried.
void ReadTrace(const std::string& text, WatchedRun& run) {
  std::istringstream lines(text);
  bool first = true;
  for (std::string line; std::getline(lines, line);) {
    size_t call = line.find(' '), paren = line.find('(');
    if (call == std::string::npos || paren == std::string::npos || paren < call) continue;
    // More than one space may stand between the process id and the call's name.
    std::string name = line.substr(line.find_first_not_of(' ', call), paren - line.find_first_not_of(' ', call));
    size_t end = 0;
    std::string path = Quoted(line, paren, end);
    if (end == std::string::npos) continue;
    if (name == "execve" || name == "execveat") {
      size_t argvStart = line.find('[', end), argvEnd = line.find(']', end);
      std::string argv = argvStart < argvEnd && argvEnd != std::string::npos
                             ? line.substr(argvStart + 1, argvEnd - argvStart - 1) : "";
      bool ours = (first && path == PEXLO_BINARY) ||
                  (path == "/proc/self/exe" && argv.find("\"--decode-worker\"") != std::string::npos);
      // Only the first exec line may be the program itself; a later start of the same path is
      // listed unless it is a decoding process.
      first = false;
      if (!ours) run.programs.push_back(path + " [" + argv + "]");
    } else if (name == "open" || name == "openat" || name == "openat2" || name == "creat") {
      // This skips any characters of the set, not the word: after the path, openat has a comma and
      // a space, openat2 also {flags=, and both stop at the capital O of O_RDONLY.
      size_t flags = line.find_first_not_of(", {flags=", end + 1);
      size_t flagsEnd = flags == std::string::npos ? flags : line.find_first_of(",)}", flags);
      run.opened.push_back({path, flags == std::string::npos ? "" : line.substr(flags, flagsEnd - flags)});
    }
  }
}

}  // namespace

WatchedRun RunWatched(const TempDrive& drive, const std::vector<std::string>& args, const Watch& watch) {
  std::filesystem::path work = drive.path() / ".run";
  std::filesystem::create_directories(work);
  std::filesystem::path out = work / "out.txt", err = work / "err.txt", trace = work / "strace.txt";
  WatchedRun run;
  run.traced = access(Strace, X_OK) == 0;
  std::vector<std::string> argv;
  // -f follows child processes, and -s 256 raises the length at which strace cuts the argv strings
  // that ReadTrace searches.
  if (run.traced)
    argv = {Strace, "-f", "-qq", "-s", "256", "-e", "signal=none", "-o", trace.string(),
            "-e", "trace=execve,execveat,open,openat,openat2,creat"};
  argv.insert(argv.end(), {PEXLO_BINARY, "--display=none", "--drive-c=" + drive.path().string()});
  argv.insert(argv.end(), args.begin(), args.end());

  std::vector<std::string> env(watch.env);
  if (run.traced) env.push_back("ASAN_OPTIONS=detect_leaks=0");  // a leak check cannot run under ptrace
  auto begun = std::chrono::steady_clock::now();
  // A group of its own, so that a run that does not end is ended whole.
  pid_t pid = StartProgram(std::move(argv), env, out, err, true);
  MemoryWatch memory(pid);
  std::thread during;
  // The lambda holds watch by reference, so this thread must be joined before RunWatched returns.
  if (watch.during) during = std::thread([&watch] {
      std::this_thread::sleep_for(watch.after);
      watch.during();
    });
  int wstatus = 0;
  while (waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - begun > watch.limit) {
      // A negative pid signals the whole group, strace and decoding processes included. SIGKILL is
      // 9, so a run it ends reports status 137.
      kill(-pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  run.peakBytes = memory.stop();
  // Joined after the time is taken: a run shorter than the delay waits here, but seconds does not
  // grow.
  if (during.joinable()) during.join();
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.out = Slurp(out);
  run.err = Slurp(err);
  if (run.traced) ReadTrace(Slurp(trace), run);
  return run;
}

}  // namespace testing_support
