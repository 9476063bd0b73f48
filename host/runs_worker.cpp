#include "host/runs_worker.h"

#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "decoder/decode_channel.h"
#include "host/memory_file.h"
#include "host/parallel_messages.h"
#include "host/picture_formats.h"
#include "host/run_records.h"

namespace host {

namespace {

constexpr const char* WorkerArgument = "--runs-worker";

bool IsWorkerSocket(int fd) {
  int type = 0;
  socklen_t size = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_SEQPACKET;
}

bool AnyOtherFormat(const std::vector<std::filesystem::path>& pictures) {
  return std::any_of(pictures.begin(), pictures.end(),
                     [](const std::filesystem::path& file) { return OtherFormatOf(HeadOf(file, PictureHeadBytes)); });
}

}  // namespace

std::vector<std::string> RunsWorker::Arguments(bool outputTerminal, bool errorTerminal, bool traced) {
  std::string flags = std::string(outputTerminal ? "o" : "") + (errorTerminal ? "e" : "") + (traced ? "t" : "") +
                      ":" + std::to_string(getpid());
  return {WorkerArgument, flags};
}

std::optional<RunsWorker> RunsWorker::Take(std::vector<std::string>& args) {
  if (args.size() < 3 || args[1] != WorkerArgument || !IsWorkerSocket(worker_fd::Socket)) return std::nullopt;
  const std::string& flags = args[2];
  size_t colon = flags.find(':');
  std::string_view letters = std::string_view(flags).substr(0, colon);
  RunsWorker worker;
  worker.outputTerminal_ = letters.find('o') != std::string_view::npos;
  worker.errorTerminal_ = letters.find('e') != std::string_view::npos;
  worker.traced_ = letters.find('t') != std::string_view::npos;
  // The host's end is the worker's: a host that has gone ends it as SIGTERM does.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  pid_t host = colon == std::string::npos ? 0 : static_cast<pid_t>(std::atol(flags.c_str() + colon + 1));
  worker.orphaned_ = getppid() != host;
  args.erase(args.begin() + 1, args.begin() + 3);
  return worker;
}

std::string RunsWorker::traceFile() const {
  return traced_ ? "/dev/fd/" + std::to_string(worker_fd::Trace) : "";
}

void RunsWorker::serve(machine::Machine& handheld, Outcomes& outcomes, Decoding& decoding, const HostOutputs& outputs,
                       const RunPictures& run) const {
  ChunkReport ready{};
  if (orphaned_ || !decoder::SendMessage(worker_fd::Socket, &ready, sizeof ready)) return;
  for (;;) {
    ChunkOrder order{};
    int unused = -1;
    if (!decoder::ReceiveMessage(worker_fd::Socket, &order, sizeof order, unused) || order.count == 0) return;
    if (unused >= 0) close(unused);
    std::optional<std::string> records = ReadAt(worker_fd::Runs, order.offset, order.size);
    std::optional<std::vector<PictureRun>> runs = records ? ReadRunRecords(*records) : std::nullopt;
    if (!runs || runs->size() != order.count) return;
    ChunkReport report{};
    report.first = order.first;
    report.state = ChunkReport::Done;
    std::vector<std::filesystem::path> pictures;
    report.pictures = ForeseeRuns(handheld, *runs, pictures);
    if (!order.mayMake && decoding.makes() == Decoding::Makes::OtherFormats && AnyOtherFormat(pictures)) {
      report.state = ChunkReport::NeedsMaker;
    } else {
      decoding.foresee(std::move(pictures));
      run(*runs, order.first, order.total);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    report.failed = outcomes.failed();
    report.outputsFailed = outputs.anyFailed();
    report.endedByEsc = report.state == ChunkReport::Done && outcomes.endedByEsc();
    report.outputEnd = SizeOf(STDOUT_FILENO);
    report.errorEnd = SizeOf(STDERR_FILENO);
    report.traceEnd = traced_ ? SizeOf(worker_fd::Trace) : 0;
    if (!decoder::SendMessage(worker_fd::Socket, &report, sizeof report) || report.endedByEsc) return;
  }
}

}  // namespace host
