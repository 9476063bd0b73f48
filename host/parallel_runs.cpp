#include "host/parallel_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <sys/wait.h>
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

// Without --jobs, the least a worker takes, for its start and its read of a
// large folder to pay (they cost about what a hundred pictures do); so a
// pexlo that xargs -P hands a few dozen pictures stays one process.
constexpr size_t RunsEach = 128;
constexpr size_t LargestChunk = 64;   // runs handed over at once
constexpr size_t ChunksEach = 4;      // a worker's share of the chunks, for balance
constexpr size_t ChunksAhead = 4;     // chunks a worker may run ahead of the output, at most
constexpr size_t FoldersKept = 48;    // folders a worker reads before it begins (it keeps 64)
constexpr size_t RecordsPiece = 1 << 20;  // bytes of records made before they are written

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
  Worker& operator=(Worker&&) = delete;
  ~Worker() {
    if (socket >= 0) close(socket);
  }
};

struct Chunk {
  RunChunk runs;
  uint64_t offset = 0, size = 0;  // of its records in the runs' file
  bool done = false;
  size_t worker = 0;
  Ends from, to;
  size_t opens = 0;  // files its runs open, as the progress line counts them
  std::string lost;  // the worker ended while it ran the chunk: how
};

// One command line's runs on the workers: hands out the chunks, takes the
// reports, and writes each chunk's output once those before it are out.
class Crew {
 public:
  Crew(const HostOptions& options, const std::vector<std::string>& optionArgs, HostMessages& messages,
       Progress& progress, HostOutputs& outputs)
      : options_(options), optionArgs_(optionArgs), messages_(messages), progress_(progress), outputs_(outputs) {}
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;
  ~Crew();

  size_t start(unsigned count);
  // lookAt: the workers look at the pictures for one of another format.
  bool plan(const machine::DosFiles& files, const PictureRuns& runs, const std::vector<RunChunk>& chunks, Ties ties,
            bool lookAt);
  std::optional<ParallelResult> run();

 private:
  std::optional<Worker> spawn(bool outputTerminal, bool errorTerminal, std::string& why);
  bool send(size_t worker, const Order& order);
  void handOut();
  void take(size_t worker);
  void lose(size_t worker);
  void endAfter(size_t chunk);
  void writeOut();
  void writeChunk(const Chunk& chunk);
  std::string argumentsOf(const Chunk& chunk) const;

  const HostOptions& options_;
  const std::vector<std::string>& optionArgs_;
  HostMessages& messages_;
  Progress& progress_;
  HostOutputs& outputs_;
  WorkerSignals signals_;
  std::optional<MemoryFile> records_;
  const PictureRuns* runs_ = nullptr;
  std::vector<Chunk> chunks_;
  std::vector<Worker> workers_;
  bool oneOutput_ = OneOutput();
  int traceFd_ = -1;
  size_t nextFresh_ = 0;      // the first chunk not handed out yet
  size_t nextOut_ = 0;        // the first chunk whose output is not out yet
  size_t end_ = 0;            // the chunks that are to run: fewer once Esc has ended one
  std::vector<size_t> again_;  // handed out to a worker that had gone
  bool handedOut_ = false;    // some chunk reached a worker
  bool toMake_ = false;       // a picture of another format is among the runs: they run here
  ParallelResult result_;
};

Crew::~Crew() {
  // Each worker ends once it learns there is no more; none is waited for.
  Order end{};
  for (Worker& worker : workers_)
    if (worker.alive) decoder::SendMessage(worker.socket, &end, sizeof end);
  if (traceFd_ >= 0) close(traceFd_);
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
  worker.socket = MovedAbove(pair[0]);
  int childSocket = MovedAbove(pair[1]);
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

// The workers start while the runs are looked at.
size_t Crew::start(unsigned count) {
  std::string why;
  if (!(records_ = MemoryFile::Make("pexlo-runs", why))) return 0;
  bool outputTerminal = isatty(STDOUT_FILENO) == 1, errorTerminal = isatty(STDERR_FILENO) == 1;
  for (unsigned i = 0; i < count; ++i) {
    std::optional<Worker> worker = spawn(outputTerminal, errorTerminal, why);
    if (!worker) break;
    workers_.push_back(std::move(*worker));
  }
  return workers_.size();
}

// The runs' records, and each worker handed the names of the folders they
// write into as this process reads them, one read for them all. The
// records go to the runs' file in pieces as they are made, so no copy of
// them all is held here.
bool Crew::plan(const machine::DosFiles& files, const PictureRuns& runs, const std::vector<RunChunk>& chunks,
                Ties ties, bool lookAt) {
  std::string bytes;
  uint64_t written = 0;
  auto at = [&] { return written + bytes.size(); };
  auto flush = [&](size_t least) {
    if (bytes.size() < least) return true;
    if (!records_->append(bytes)) return false;
    written += bytes.size();
    bytes.clear();
    return true;
  };
  std::vector<std::filesystem::path>& folders = ties.writtenFolders;
  if (folders.size() > FoldersKept) folders.resize(FoldersKept);
  for (const std::filesystem::path& folder : folders) {
    AppendFolderRecord(folder, [&](const auto& take) { files.eachHostName(folder, take); }, bytes);
    if (!flush(RecordsPiece)) return false;
  }
  Order prepare{Order::Prepare, 0, at(), 0, 0, 0, 0, 0};
  // Each worker looks at a share of the pictures, when one of another format would keep the runs here.
  std::vector<std::pair<uint64_t, uint64_t>> shares(workers_.size());
  size_t looked = lookAt ? ties.pictures.size() : 0;
  for (size_t w = 0; w < workers_.size(); ++w) {
    shares[w].first = at();
    AppendPathRecords(ties.pictures, looked * w / workers_.size(), looked * (w + 1) / workers_.size(), bytes);
    shares[w].second = at() - shares[w].first;
    if (!flush(RecordsPiece)) return false;
  }
  for (const RunChunk& part : chunks) {
    Chunk chunk;
    chunk.runs = part;
    chunk.offset = at();
    AppendRunRecords(runs, part.first, part.count, bytes);
    chunk.size = at() - chunk.offset;
    chunk.opens = std::accumulate(ties.opens.begin() + static_cast<std::ptrdiff_t>(part.first),
                                  ties.opens.begin() + static_cast<std::ptrdiff_t>(part.first + part.count), size_t{0});
    chunks_.push_back(std::move(chunk));
    if (!flush(RecordsPiece)) return false;
  }
  runs_ = &runs;
  end_ = chunks_.size();
  if (!flush(0)) return false;
  for (size_t w = 0; w < workers_.size(); ++w) {
    prepare.picturesOffset = shares[w].first;
    prepare.picturesSize = shares[w].second;
    send(w, prepare);
  }
  if (!options_.trace.empty()) {
    traceFd_ = open(options_.trace.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (traceFd_ < 0) outputs_.failed(options_.trace, std::string("the trace cannot be written: ") + std::strerror(errno));
  }
  return true;
}

bool Crew::send(size_t w, const Order& order) {
  if (decoder::SendMessage(workers_[w].socket, &order, sizeof order)) return true;
  lose(w);
  return false;
}

// Each worker that is free takes the next chunk, once every worker is
// ready; none runs too far ahead of the output.
void Crew::handOut() {
  if (toMake_ || std::any_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.alive && !w.ready; }))
    return;
  size_t ahead = std::max<size_t>(1, workers_.size() * ChunksAhead);
  for (size_t w = 0; w < workers_.size(); ++w) {
    Worker& worker = workers_[w];
    if (!worker.alive || worker.chunk) continue;
    size_t chunk;
    if (!again_.empty()) {
      chunk = again_.back();
      again_.pop_back();
    } else if (nextFresh_ < end_ && nextFresh_ < nextOut_ + ahead) {
      chunk = nextFresh_++;
    } else {
      continue;
    }
    Chunk& c = chunks_[chunk];
    Order order{Order::Run, c.offset, c.size, c.runs.first, c.runs.count, runs_->size()};
    if (!send(w, order)) {
      again_.push_back(chunk);  // it never reached the worker
      continue;
    }
    c.worker = w;
    worker.chunk = chunk;
    handedOut_ = true;
  }
}

std::string Crew::argumentsOf(const Chunk& chunk) const {
  std::string first = (*runs_)[chunk.runs.first].argument;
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
  if (!worker.chunk) return;
  Chunk& chunk = chunks_[*worker.chunk];
  worker.chunk.reset();
  chunk.done = true;
  chunk.from = worker.taken;
  chunk.to = {SizeOf(worker.output.fd()), worker.errors ? SizeOf(worker.errors->fd()) : 0,
              worker.trace ? SizeOf(worker.trace->fd()) : 0};
  chunk.lost = "the worker process running " + argumentsOf(chunk) + " ended (" + how + "): not every run of it ran";
}

void Crew::take(size_t w) {
  Worker& worker = workers_[w];
  Report report{};
  int unused = -1;
  if (!decoder::ReceiveMessage(worker.socket, &report, sizeof report, unused)) return lose(w);
  if (unused >= 0) close(unused);
  if (!worker.ready) {  // the folders are read, the pictures looked at
    worker.ready = true;
    toMake_ |= report.toMake != 0;
    return;
  }
  if (!worker.chunk) return;
  size_t index = *worker.chunk;
  Chunk& chunk = chunks_[index];
  worker.chunk.reset();
  chunk.done = true;
  chunk.from = worker.taken;
  chunk.to = {report.outputEnd, report.errorEnd, report.traceEnd};
  worker.taken = chunk.to;
  result_.failed |= report.failed != 0;
  result_.outputsFailed |= report.outputsFailed != 0;
  if (report.endedByEsc) endAfter(index);
}

// Esc ended a run of the chunk: no run after it is to run, and the workers
// that run them end at once.
void Crew::endAfter(size_t chunk) {
  result_.endedByEsc = true;
  end_ = std::min(end_, chunk + 1);
  for (size_t w = 0; w < workers_.size(); ++w) {
    Worker& worker = workers_[w];
    if (!worker.alive || (worker.chunk && *worker.chunk < end_)) continue;
    if (worker.chunk) {
      kill(worker.pid, SIGTERM);
      worker.chunk.reset();
      lose(w);
    }
  }
  std::erase_if(again_, [this](size_t c) { return c >= end_; });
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
  for (size_t i = 0; i < chunk.opens; ++i) progress_.advance();
}

void Crew::writeOut() {
  while (nextOut_ < end_ && chunks_[nextOut_].done) writeChunk(chunks_[nextOut_++]);
}

std::optional<ParallelResult> Crew::run() {
  std::vector<pollfd> watched(workers_.size());
  while (nextOut_ < end_) {
    if (toMake_) return std::nullopt;  // nothing has run yet: pictures reach a worker only once all are ready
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

ParallelRuns::ParallelRuns(ParallelSetup setup, HostMessages& messages, Progress& progress, HostOutputs& outputs)
    : setup_(std::move(setup)), messages_(messages), progress_(progress), outputs_(outputs) {}

std::optional<ParallelResult> ParallelRuns::run(machine::Machine& handheld, const PictureRuns& runs,
                                                unsigned workers) {
  Crew crew(setup_.options, setup_.optionArgs, messages_, progress_, outputs_);
  if (crew.start(workers) == 0) return std::nullopt;
  Ties ties = TiedRuns(handheld, runs, {setup_.saving, setup_.options.outputDir});
  size_t size = std::clamp<size_t>(runs.size() / (size_t{workers} * ChunksEach), 1, LargestChunk);
  std::vector<RunChunk> chunks = CutRuns(ties.tied, size);
  if (chunks.size() < 2) return std::nullopt;
  size_t opens = std::accumulate(ties.opens.begin(), ties.opens.end(), size_t{0});
  // Pictures of other formats are made on the cores by the decoding
  // processes of one run, which bound their memory together.
  if (!crew.plan(handheld.files(), runs, chunks, std::move(ties), setup_.makesOtherFormats)) return std::nullopt;
  if (isatty(STDERR_FILENO) == 1 && !setup_.options.quiet) progress_.expect(opens);
  return crew.run();
}

}  // namespace host
