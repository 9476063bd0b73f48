#include "host/runs_worker.h"

#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

std::optional<Order> NextOrder() {
  Order order{};
  int unused = -1;
  if (!decoder::ReceiveMessage(worker_fd::Socket, &order, sizeof order, unused)) return std::nullopt;
  if (unused >= 0) close(unused);
  return order;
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

void RunsWorker::serve(machine::Machine& handheld, const Outcomes& outcomes, const HostOutputs& outputs,
                       const RunPictures& run) const {
  if (orphaned_) return;
  std::optional<Order> prepare = NextOrder();
  if (!prepare || prepare->kind != Order::Prepare) return;
  // The folders others write into, as the host read them before anyone
  // writes, as one process finds them when its run begins: one read of a
  // large folder, not one a worker at once. The others write names of other
  // bases alone (run_ties.h), which no run here looks up: the lists stand
  // as they are read, and take this worker's changes.
  // Their names are read in place, where every worker shares them, and let
  // go once taken.
  handheld.files().keepLists();
  {
    std::optional<MappedBytes> folders = MappedBytes::Map(worker_fd::Runs, prepare->offset, prepare->size);
    if (!folders || !ReadFolderRecords(folders->bytes(), [&](const std::filesystem::path& folder,
                                                             const machine::FolderNames::HostNames& names) {
          handheld.files().adopt(folder, names);
        }))
      return;
  }
  std::optional<std::string> records = ReadAt(worker_fd::Runs, prepare->picturesOffset, prepare->picturesSize);
  std::optional<std::vector<std::filesystem::path>> pictures = records ? ReadPathRecords(*records) : std::nullopt;
  if (!pictures) return;
  Report report{};
  report.toMake = std::any_of(pictures->begin(), pictures->end(), [](const std::filesystem::path& file) {
    return OtherFormatOf(HeadOf(file, PictureHeadBytes)).has_value();
  });
  for (;;) {
    if (!decoder::SendMessage(worker_fd::Socket, &report, sizeof report) || report.endedByEsc) return;
    std::optional<Order> order = NextOrder();
    if (!order || order->kind != Order::Run) return;
    records = ReadAt(worker_fd::Runs, order->offset, order->size);
    std::optional<PictureRuns> runs = records ? ReadRunRecords(*records) : std::nullopt;
    if (!runs || runs->size() != order->count) return;
    run(*runs, order->first, order->total);
    std::fflush(stdout);
    std::fflush(stderr);
    report = {0, outcomes.failed(), outputs.anyFailed(), outcomes.endedByEsc(), SizeOf(STDOUT_FILENO),
              SizeOf(STDERR_FILENO), traced_ ? SizeOf(worker_fd::Trace) : 0};
  }
}

}  // namespace host
