/*
 * Runs one decoding process and speaks with it over a socket that keeps message bounds. On the
 * host's side make() starts the process if none runs, sends a request with the picture's
 * descriptor, waits in await() and copies the made file out. A process that ends by itself is
 * reaped by ended(), one no longer wanted is killed by end(); both leave pid_ at -1, so the next
 * picture starts a new one. On the other side IsDecodeWorker recognises the started process and
 * ServeAsDecoder does its work. CPU times arrive as totals for the process, and cpuBefore_ is what
 * turns them into one picture's share.
 */
#include "host/decode_worker.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include "decoder/decode_channel.h"
#include "decoder/decoder_api.h"
#include "host/decoder_loader.h"
#include "host/memory_file.h"

extern char** environ;

namespace host {

namespace {

constexpr const char* WorkerArgument = "--decode-worker";
// The first descriptor after the standard three; start() puts the socket there and the started
// process looks for it there.
constexpr int WorkerSocket = 3;
constexpr int PollMilliseconds = 20;  // how soon a stop is seen
constexpr size_t KeptErrors = 4096;   // of what the process printed, the end

// Marks the descriptor closed, so closing it again does nothing.
void Close(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

uint32_t Milliseconds(const timeval& a, const timeval& b) {
  return static_cast<uint32_t>((a.tv_sec + b.tv_sec) * 1000 + (a.tv_usec + b.tv_usec) / 1000);
}

// Whether a library's last words tell of an allocation that failed.
bool TellsOfMemory(std::string text) {
  // In lower case "alloc" is found in both "std::bad_alloc" and "Cannot allocate memory".
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text.find("alloc") != std::string::npos || text.find("out of memory") != std::string::npos;
}

// The made BMP in the memfd the process handed over: an ordinary file of the
// size it said, within what the picture was allowed.
bool ReadMade(int fd, uint64_t size, uint64_t allowed, std::vector<uint8_t>& bytes) {
  struct stat facts {};
  // The size is checked against the file and the allowance before any memory is taken for it.
  if (fd < 0 || fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) || static_cast<uint64_t>(facts.st_size) != size ||
      size > allowed)
    return false;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // pread takes its own offset, so it does not matter where the file's position was left. Short
  // reads go on from what is there; a file that ends early fails.
  for (uint64_t have = 0; have < size;) {
    ssize_t got = pread(fd, bytes.data() + have, size - have, static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    have += static_cast<uint64_t>(got);
  }
  return true;
}

}  // namespace

DecodeWorker::DecodeWorker(std::filesystem::path program) : program_(std::move(program)) {}

DecodeWorker::~DecodeWorker() { end(); }

// Starts the process and waits for its first message. Whenever it returns false no process is left
// and pid_ is -1: after a failed await() the cleaning up is already done, and only the reason is
// taken over.
bool DecodeWorker::start(std::string& why, const std::atomic<bool>& stop) {
  int pair[2], pipe[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (pipe2(pipe, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    close(pair[0]);
    close(pair[1]);
    return false;
  }
  int childSocket = MovedAbove(pair[1]), childErrors = MovedAbove(pipe[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The socket and the pipe were made close-on-exec; a copy made by dup2 does not carry that flag,
  // so descriptors 2 and 3 stay open in the started program.
  posix_spawn_file_actions_adddup2(&actions, childErrors, STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, childSocket, WorkerSocket);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  // A started program inherits blocked and ignored signals. With SIGXCPU blocked or ignored,
  // running out of CPU time would not end it, so nothing is blocked and that signal gets its
  // default action.
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXCPU);  // the end of a picture's CPU time ends the process
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string name = "pexlo", argument = WorkerArgument;
  char* argv[] = {name.data(), argument.data(), nullptr};
  int error = posix_spawn(&pid_, program_.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The host must not keep the process's ends: with one still open here, the end of the process
  // would not show as a hangup in await().
  close(childSocket);
  close(childErrors);
  socket_ = pair[0];
  errors_ = pipe[0];
  if (error != 0 || childSocket < 0 || childErrors < 0) {
    why = std::strerror(error ? error : EMFILE);
    // With no process to signal, end() only closes the two descriptors.
    pid_ = -1;
    end();
    return false;
  }
  // drainErrors() reads until nothing is left, and on a blocking pipe it would wait there for
  // more.
  fcntl(errors_, F_SETFL, O_NONBLOCK);
  // Its first message says whether it can decode.
  PexloReply ready{};
  int unused = -1;
  DecodeOutcome outcome;
  if (!await(&ready, sizeof ready, unused, stop, outcome)) {
    why = outcome.why;
    return false;
  }
  Close(unused);
  if (ready.result != PexloMadeBmp) {
    // The reason may fill its array with no terminating zero, so its length is bounded by the
    // array.
    why = std::string(ready.why, strnlen(ready.why, sizeof ready.why));
    end();
    return false;
  }
  // What the process spent on starting is not charged to its first picture: 40 ms here and 340 ms
  // in the reply make 300 ms for the picture.
  cpuBefore_ = ready.cpuMilliseconds;
  return true;
}

// Takes what the pipe holds now and keeps the last 4096 bytes. Reading while a picture is decoded
// also keeps a process that prints much from blocking on a full pipe.
void DecodeWorker::drainErrors() {
  char chunk[4096];
  while (errors_ >= 0) {
    ssize_t got = read(errors_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    lastErrors_.append(chunk, static_cast<size_t>(got));
    if (lastErrors_.size() > KeptErrors) lastErrors_.erase(0, lastErrors_.size() - KeptErrors);
  }
}

// Wakes every 20 ms at the latest, since setting stop does not wake poll. When it returns false
// the process is already gone and outcome says how.
bool DecodeWorker::await(void* message, size_t size, int& fd, const std::atomic<bool>& stop, DecodeOutcome& outcome) {
  pollfd watched[2] = {{socket_, POLLIN, 0}, {errors_, POLLIN, 0}};
  while (!stop) {
    if (poll(watched, 2, PollMilliseconds) < 0 && errno != EINTR) break;
    if (watched[1].revents & POLLIN) drainErrors();
    // poll skips a negative descriptor; left in, a closed pipe would report its hangup at once
    // each time and the loop would spin.
    if (watched[1].revents & (POLLHUP | POLLERR)) watched[1].fd = -1;  // no more to read
    if (!(watched[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    // A hangup can come while a last message is still queued, so receiving is tried first, and
    // only its failure is taken as the end of the process.
    if (decoder::ReceiveMessage(socket_, message, size, fd)) return true;
    outcome = ended(std::move(outcome));
    return false;
  }
  end();
  outcome.end = DecodeOutcome::End::Stopped;
  outcome.why = "stopped";
  return false;
}

// Reaps a process that ended by itself. wait4 gives the CPU time of its whole life, so a total of
// 1250 ms with 900 before this picture charges it 350. Death by SIGXCPU is the time limit; any
// other end is Died, explained by the signal or the exit status.
DecodeOutcome DecodeWorker::ended(DecodeOutcome outcome) {
  drainErrors();
  int status = 0;
  rusage usage{};
  pid_t got;
  do got = wait4(pid_, &status, 0, &usage);
  while (got < 0 && errno == EINTR);
  pid_ = -1;
  Close(socket_);
  Close(errors_);
  uint32_t total = Milliseconds(usage.ru_utime, usage.ru_stime);
  outcome.cpuMilliseconds = total > cpuBefore_ ? total - cpuBefore_ : 0;
  if (got > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
    outcome.end = DecodeOutcome::End::OverTime;
    return outcome;
  }
  outcome.end = DecodeOutcome::End::Died;
  outcome.outOfMemory = TellsOfMemory(lastErrors_);
  outcome.why = got > 0 && WIFSIGNALED(status) ? strsignal(WTERMSIG(status))
                                               : "exit status " + std::to_string(WEXITSTATUS(status));
  return outcome;
}

// Kills and reaps, so no zombie stays. The test of pid_ matters: kill with -1 would signal every
// process the host may signal. Calling it again does nothing.
void DecodeWorker::end() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  Close(socket_);
  Close(errors_);
}

DecodeOutcome DecodeWorker::make(int fd, int fit, const PexloTone& tone, DecodeLimits limits,
                                 const std::atomic<bool>& stop) {
  DecodeOutcome outcome;
  PexloRequest request{fit, limits.cpuMilliseconds, limits.memoryBytes, tone};
  // A process that ended while it waited is started again, once.
  for (int attempt = 0;; ++attempt) {
    std::string why;
    if (pid_ < 0 && !start(why, stop)) {
      outcome.end = stop ? DecodeOutcome::End::Stopped : DecodeOutcome::End::NoDecoder;
      outcome.why = "the decoder cannot start: " + why;
      return outcome;
    }
    // Words printed before this picture are dropped, or an old message about memory would be
    // blamed on it.
    drainErrors();
    lastErrors_.clear();
    if (decoder::SendMessage(socket_, &request, sizeof request, fd)) break;
    // A process that ended between pictures is noticed when the send fails. end() resets pid_, so
    // the next round starts a new one; a second failure gives up.
    end();
    if (attempt > 0) {
      outcome.end = DecodeOutcome::End::Died;
      outcome.why = "the decoder cannot be reached";
      return outcome;
    }
  }
  PexloReply reply{};
  int made = -1;
  if (!await(&reply, sizeof reply, made, stop, outcome)) return outcome;
  // The reply holds the process's running total, which then becomes the base for the next picture.
  outcome.cpuMilliseconds = reply.cpuMilliseconds > cpuBefore_ ? reply.cpuMilliseconds - cpuBefore_ : 0;
  cpuBefore_ = reply.cpuMilliseconds;
  outcome.result = reply.result;
  outcome.why.assign(reply.why, strnlen(reply.why, sizeof reply.why));
  if (reply.result == PexloMadeBmp && !ReadMade(made, reply.size, limits.memoryBytes, outcome.bytes)) {
    outcome.result = PexloRefused;
    outcome.why = "the made picture cannot be read";
  }
  Close(made);
  return outcome;
}

// The argument alone is not enough: given by hand, with no such socket on descriptor 3, it does
// not make the program a decoder.
bool IsDecodeWorker(int argc, char** argv) {
  int type = 0;
  socklen_t size = sizeof type;
  return argc == 2 && std::strcmp(argv[1], WorkerArgument) == 0 &&
         getsockopt(WorkerSocket, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_SEQPACKET;
}

void ServeAsDecoder() {
#ifdef __linux__
  close_range(WorkerSocket + 1, ~0u, 0);  // nothing of the host's but what it handed over
#endif
  std::string why;
  PexloServeFunction serve = LoadDecoderService(why);
  int status = 1;
  if (serve) {
    status = serve(WorkerSocket);
  } else {
    // Sent in place of the ready message, so start() on the host's side fails with this reason.
    PexloReply refusal{};
    refusal.result = PexloRefused;
    std::snprintf(refusal.why, sizeof refusal.why, "%s", why.c_str());
    decoder::SendMessage(WorkerSocket, &refusal, sizeof refusal);
  }
  _exit(status);  // nothing of the host's to end: no handler at exit runs here
}

}  // namespace host
