#include "host/parallel_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "decoder/decode_channel.h"
#include "host/memory_file.h"
#include "host/parallel_messages.h"
#include "host/run_records.h"
#include "host/run_ties.h"
#include "host/runs_worker.h"
#include "host/usable_cores.h"
#include "host/worker_signals.h"

extern char** environ;

namespace host {

namespace {

constexpr size_t RunsEach = 8;        // without --jobs, the least a worker takes, for its start to pay
constexpr size_t LargestChunk = 64;   // runs handed over at once
constexpr size_t ChunksEach = 4;      // a worker's share of the chunks, for balance
constexpr size_t ChunksAhead = 4;     // chunks a worker may run ahead of the output, at most

bool AnyFault(const machine::Faults& faults) {
  return !faults.getInfo.empty() || !faults.setIndicator.empty() || !faults.setSpeed.empty() ||
         !faults.write.empty() || !faults.slowOpen.empty() || faults.farMemory;
}

// Whether standard output and error are one file, whose lines then keep
// their order across both.
bool OneOutput() {
  struct stat out {}, err {};
  return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 && out.st_dev == err.st_dev &&
         out.st_ino == err.st_ino;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

// A descriptor above those a worker is given, closed on exec, in place of fd.
int Above(int fd) {
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  return moved;
}

// Where a worker's output, errors and trace stand.
struct Ends {
  uint64_t output = 0;
  uint64_t errors = 0;
  uint64_t trace = 0;
};

// A worker as the host sees it.
struct Worker {
  pid_t pid = -1;
  int socket = -1;
  MemoryFile output;
  std::optional<MemoryFile> errors;  // none when standard output and error are one file
  std::optional<MemoryFile> trace;
  Ends taken;  // up to where its files are accounted to chunks
  bool ready = false;
  bool alive = true;
  std::optional<size_t> chunk;  // the chunk it runs

  explicit Worker(MemoryFile out) : output(std::move(out)) {}
  Worker(Worker&& other) noexcept
      : pid(other.pid), socket(std::exchange(other.socket, -1)), output(std::move(other.output)),
        errors(std::move(other.errors)), trace(std::move(other.trace)), taken(other.taken), ready(other.ready),
        alive(other.alive), chunk(other.chunk) {}
  ~Worker() {
    if (socket >= 0) close(socket);
  }
};

struct Chunk {
  enum class State { Waiting, Running, Bounced, Done };
  RunChunk runs;
  uint64_t offset = 0, size = 0;  // of its records in the runs' file
  State state = State::Waiting;
  size_t worker = 0;
  Ends from, to;
  uint64_t pictures = 0;
  std::string lost;  // the worker ended while it ran the chunk: how
};

// One command line's runs on the workers: hands out the chunks, takes the
// reports, and writes each chunk's output once those before it are out.
class Crew {
 public:
  Crew(const HostOptions& options, const std::vector<std::string>& optionArgs, HostMessages& messages,
       Progress& progress, HostOutputs& outputs)
      : options_(options), optionArgs_(optionArgs), messages_(messages), progress_(progress), outputs_(outputs) {}

  bool plan(const std::vector<PictureRun>& runs, const std::vector<RunChunk>& chunks);
  size_t start(unsigned count);
  std::optional<ParallelResult> run();

 private:
  std::optional<Worker> spawn(bool outputTerminal, bool errorTerminal, std::string& why);
  void handOut();
  bool send(size_t worker, size_t chunk);
  void take(size_t worker);
  void lose(size_t worker);
  void writeOut();
  void writeChunk(const Chunk& chunk);
  void endAllBut(size_t worker);
  std::string argumentsOf(const Chunk& chunk) const;

  const HostOptions& options_;
  const std::vector<std::string>& optionArgs_;
  HostMessages& messages_;
  Progress& progress_;
  HostOutputs& outputs_;
  WorkerSignals signals_;
  std::optional<MemoryFile> records_;
  const std::vector<PictureRun>* runs_ = nullptr;
  std::vector<Chunk> chunks_;
  std::vector<Worker> workers_;
  bool oneOutput_ = OneOutput();
  int traceFd_ = -1;
  size_t maker_ = 0;       // the one worker that makes pictures of other formats
  size_t nextFresh_ = 0;   // the first chunk not handed out yet
  size_t nextOut_ = 0;     // the first chunk whose output is not out yet
  size_t end_ = 0;         // the chunks that are to run: fewer once Esc has ended one
  std::set<size_t> bounced_;  // handed back for the maker
  std::set<size_t> again_;    // handed out to a worker that had gone
  bool handedOut_ = false;    // some chunk reached a worker
  ParallelResult result_;
};

bool Crew::plan(const std::vector<PictureRun>& runs, const std::vector<RunChunk>& chunks) {
  std::string why;
  records_ = MemoryFile::Make("pexlo-runs", why);
  if (!records_) return false;
  std::string bytes;
  for (const RunChunk& part : chunks) {
    Chunk chunk;
    chunk.runs = part;
    chunk.offset = bytes.size();
    AppendRunRecords(runs, part.first, part.count, bytes);
    chunk.size = bytes.size() - chunk.offset;
    chunks_.push_back(chunk);
  }
  runs_ = &runs;
  end_ = chunks_.size();
  return records_->append(bytes);
}

std::optional<Worker> Crew::spawn(bool outputTerminal, bool errorTerminal, std::string& why) {
  std::optional<MemoryFile> output = MemoryFile::Make("pexlo-output", why);
  if (!output) return std::nullopt;
  Worker worker(std::move(*output));
  if (!oneOutput_ && !(worker.errors = MemoryFile::Make("pexlo-errors", why))) return std::nullopt;
  if (!options_.trace.empty() && !(worker.trace = MemoryFile::Make("pexlo-trace", why))) return std::nullopt;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  worker.socket = Above(pair[0]);
  int childSocket = Above(pair[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, worker.output.fd(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, worker.errors ? worker.errors->fd() : worker.output.fd(), STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, childSocket, worker_fd::Socket);
  posix_spawn_file_actions_adddup2(&actions, records_->fd(), worker_fd::Runs);
  if (worker.trace) posix_spawn_file_actions_adddup2(&actions, worker.trace->fd(), worker_fd::Trace);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &signals_.workerMask());
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::vector<std::string> args = {"pexlo"};
  for (std::string& arg : RunsWorker::Arguments(outputTerminal, errorTerminal, worker.trace.has_value()))
    args.push_back(std::move(arg));
  args.insert(args.end(), optionArgs_.begin(), optionArgs_.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int error = posix_spawn(&worker.pid, "/proc/self/exe", &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (childSocket >= 0) close(childSocket);
  if (error != 0 || worker.socket < 0 || childSocket < 0) {
    why = std::strerror(error ? error : EMFILE);
    return std::nullopt;
  }
  signals_.add(worker.pid);
  return worker;
}

size_t Crew::start(unsigned count) {
  if (!options_.trace.empty()) {
    traceFd_ = open(options_.trace.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (traceFd_ < 0) outputs_.failed(options_.trace, std::string("the trace cannot be written: ") + std::strerror(errno));
  }
  bool outputTerminal = isatty(STDOUT_FILENO) == 1, errorTerminal = isatty(STDERR_FILENO) == 1;
  std::string why;
  for (unsigned i = 0; i < count; ++i) {
    std::optional<Worker> worker = spawn(outputTerminal, errorTerminal, why);
    if (!worker) break;
    workers_.push_back(std::move(*worker));
  }
  return workers_.size();
}

bool Crew::send(size_t worker, size_t chunk) {
  Chunk& c = chunks_[chunk];
  ChunkOrder order{c.runs.first, c.runs.count, c.offset, c.size, runs_->size(), worker == maker_ ? 1u : 0u};
  if (!decoder::SendMessage(workers_[worker].socket, &order, sizeof order)) return false;
  c.state = Chunk::State::Running;
  handedOut_ = true;
  c.worker = worker;
  workers_[worker].chunk = chunk;
  return true;
}

// Each worker that is free takes the next chunk: the maker those handed
// back first; none runs too far ahead of the output.
void Crew::handOut() {
  size_t ahead = std::max<size_t>(1, workers_.size() * ChunksAhead);
  for (size_t w = 0; w < workers_.size(); ++w) {
    Worker& worker = workers_[w];
    if (!worker.alive || !worker.ready || worker.chunk) continue;
    std::optional<size_t> chunk;
    if (w == maker_ && !bounced_.empty()) {
      chunk = *bounced_.begin();
      bounced_.erase(bounced_.begin());
    } else if (!again_.empty()) {
      chunk = *again_.begin();
      again_.erase(again_.begin());
    } else if (nextFresh_ < end_ && nextFresh_ < nextOut_ + ahead) {
      chunk = nextFresh_++;
    }
    if (chunk && !send(w, *chunk)) {
      again_.insert(*chunk);  // it never reached the worker
      lose(w);
    }
  }
}

std::string Crew::argumentsOf(const Chunk& chunk) const {
  const std::string& first = (*runs_)[chunk.runs.first].argument;
  if (chunk.runs.count == 1) return first;
  return first + " to " + (*runs_)[chunk.runs.first + chunk.runs.count - 1].argument;
}

// A worker that ended: the chunk it ran keeps what it wrote, and fails.
void Crew::lose(size_t w) {
  Worker& worker = workers_[w];
  if (!worker.alive) return;
  worker.alive = false;
  std::optional<int> status = signals_.reap(worker.pid);
  std::string how = !status                 ? "it ended"
                    : WIFSIGNALED(*status) ? strsignal(WTERMSIG(*status))
                                           : "exit status " + std::to_string(WEXITSTATUS(*status));
  worker.pid = -1;
  if (worker.chunk) {
    Chunk& chunk = chunks_[*worker.chunk];
    if (chunk.state == Chunk::State::Running) {
      chunk.state = Chunk::State::Done;
      chunk.from = worker.taken;
      chunk.to = {SizeOf(worker.output.fd()), worker.errors ? SizeOf(worker.errors->fd()) : 0,
                  worker.trace ? SizeOf(worker.trace->fd()) : 0};
      chunk.lost = "the worker process running " + argumentsOf(chunk) + " ended (" + how + "): not every run of it ran";
      worker.taken = chunk.to;
    }
    worker.chunk.reset();
  }
  if (w == maker_)
    for (size_t other = 0; other < workers_.size(); ++other)
      if (workers_[other].alive) {
        maker_ = other;
        break;
      }
}

void Crew::take(size_t w) {
  Worker& worker = workers_[w];
  ChunkReport report{};
  int unused = -1;
  if (!decoder::ReceiveMessage(worker.socket, &report, sizeof report, unused)) return lose(w);
  if (unused >= 0) close(unused);
  if (report.state == ChunkReport::Ready) {
    worker.ready = true;
    return;
  }
  if (!worker.chunk) return lose(w);
  Chunk& chunk = chunks_[*worker.chunk];
  worker.chunk.reset();
  chunk.from = worker.taken;
  chunk.to = {report.outputEnd, report.errorEnd, report.traceEnd};
  worker.taken = chunk.to;
  if (report.state == ChunkReport::NeedsMaker) {
    chunk.state = Chunk::State::Bounced;
    bounced_.insert(static_cast<size_t>(&chunk - chunks_.data()));
    return;
  }
  chunk.state = Chunk::State::Done;
  chunk.pictures = report.pictures;
  result_.failed |= report.failed != 0;
  result_.outputsFailed |= report.outputsFailed != 0;
  if (report.endedByEsc) {
    result_.endedByEsc = true;
    end_ = static_cast<size_t>(&chunk - chunks_.data()) + 1;
    endAllBut(w);
  }
}

// Esc ended a run: no run after it is to run, and the workers running them end at once.
void Crew::endAllBut(size_t w) {
  for (size_t other = 0; other < workers_.size(); ++other) {
    Worker& worker = workers_[other];
    if (other == w || !worker.alive) continue;
    if (worker.chunk && *worker.chunk < end_) continue;  // its chunk comes before: it runs to its end
    kill(worker.pid, SIGTERM);
    worker.chunk.reset();
    lose(other);
  }
  bounced_.erase(bounced_.lower_bound(end_), bounced_.end());
  again_.erase(again_.lower_bound(end_), again_.end());
}

void Crew::writeChunk(const Chunk& chunk) {
  const Worker& worker = workers_[chunk.worker];
  progress_.erase();
  auto to = [](int fd) { return [fd](std::string_view bytes) { return WriteAll(fd, bytes); }; };
  worker.output.take(chunk.from.output, chunk.to.output, to(STDOUT_FILENO));
  if (worker.errors) worker.errors->take(chunk.from.errors, chunk.to.errors, to(STDERR_FILENO));
  if (worker.trace && traceFd_ >= 0 && !worker.trace->take(chunk.from.trace, chunk.to.trace, to(traceFd_))) {
    outputs_.failed(options_.trace, std::string("the trace cannot be written: ") + std::strerror(errno));
    close(traceFd_);
    traceFd_ = -1;
  }
  if (!chunk.lost.empty()) {
    result_.failed = true;
    messages_.say(chunk.lost);
  }
  for (uint64_t i = 0; i < chunk.pictures; ++i) progress_.advance();
}

void Crew::writeOut() {
  while (nextOut_ < end_ && chunks_[nextOut_].state == Chunk::State::Done) writeChunk(chunks_[nextOut_++]);
}

std::optional<ParallelResult> Crew::run() {
  std::vector<pollfd> watched(workers_.size());
  while (nextOut_ < end_) {
    handOut();
    size_t alive = 0;
    for (size_t w = 0; w < workers_.size(); ++w) {
      watched[w] = {workers_[w].alive ? workers_[w].socket : -1, POLLIN, 0};
      alive += workers_[w].alive;
    }
    if (alive == 0) break;
    if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) break;
    for (size_t w = 0; w < workers_.size(); ++w)
      if (watched[w].revents & (POLLIN | POLLHUP | POLLERR)) take(w);
    writeOut();
  }
  if (nextOut_ < end_ && !handedOut_) return std::nullopt;  // no worker ran: nothing ran
  if (nextOut_ < end_) {
    result_.failed = true;
    messages_.say("no worker process is left: " + argumentsOf(chunks_[nextOut_]) + " and the runs after it did not run");
  }
  // Each worker ends once it learns there is no more; none is waited for.
  ChunkOrder none{};
  for (Worker& worker : workers_)
    if (worker.alive) decoder::SendMessage(worker.socket, &none, sizeof none);
  if (traceFd_ >= 0) close(traceFd_);
  return result_;
}

}  // namespace

unsigned WorkersFor(const HostOptions& options, const RunFacts& facts) {
  if (facts.shown || facts.embedded || facts.lingers || facts.runs < 2 || options.jobs == 1 || !options.keys.empty() ||
      !options.snapshot.empty() || !options.screenDump.empty() || !options.frames.empty() ||
      !options.contactSheet.empty() || AnyFault(options.faults) || options.decode || options.fit != Fit::None)
    return 1;
  if (options.jobs > 0) return static_cast<unsigned>(std::min<size_t>(options.jobs, facts.runs));
  return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(UsableCores(), facts.runs / RunsEach)));
}

ParallelRuns::ParallelRuns(const HostOptions& options, std::vector<std::string> optionArgs, bool saving,
                           HostMessages& messages, Progress& progress, HostOutputs& outputs)
    : options_(options), optionArgs_(std::move(optionArgs)), saving_(saving), messages_(messages),
      progress_(progress), outputs_(outputs) {}

std::optional<ParallelResult> ParallelRuns::run(machine::Machine& handheld, const std::vector<PictureRun>& runs,
                                                unsigned workers) {
  std::vector<bool> tied = TiedRuns(handheld, runs, {saving_, options_.outputDir});
  size_t size = std::clamp<size_t>(runs.size() / (size_t{workers} * ChunksEach), 1, LargestChunk);
  std::vector<RunChunk> chunks = CutRuns(tied, size);
  if (chunks.size() < 2) return std::nullopt;
  Crew crew(options_, optionArgs_, messages_, progress_, outputs_);
  if (!crew.plan(runs, chunks) || crew.start(static_cast<unsigned>(std::min<size_t>(workers, chunks.size()))) == 0)
    return std::nullopt;
  if (isatty(STDERR_FILENO) == 1 && !options_.quiet) {
    std::vector<std::filesystem::path> pictures;
    progress_.expect(ForeseeRuns(handheld, runs, pictures));
  }
  return crew.run();
}

}  // namespace host
