// The page runs every picture in its one process: it starts no worker.
#include "host/parallel_runs.h"
#include "host/runs_worker.h"

namespace host {

unsigned WorkersFor(const HostOptions&, const RunFacts&) { return 1; }

ParallelRuns::ParallelRuns(ParallelSetup setup, HostMessages& messages, Progress& progress, HostOutputs& outputs)
    : setup_(std::move(setup)), messages_(messages), progress_(progress), outputs_(outputs) {}

std::optional<ParallelResult> ParallelRuns::run(machine::Machine&, const PictureRuns&, unsigned) {
  return std::nullopt;
}

std::optional<RunsWorker> RunsWorker::Take(std::vector<std::string>&) { return std::nullopt; }

std::string RunsWorker::traceFile() const { return ""; }

void RunsWorker::serve(machine::Machine&, const Outcomes&, const HostOutputs&, const RunPictures&) const {}

}  // namespace host
