// This process as one of a host's worker processes (parallel_runs.h): it
// runs the chunks of picture runs the host hands it, one after another, on
// a machine of its own set up as the host's own run sets up its machine.
// What it writes to its standard output and error, and its trace, go into
// memory files the host reads back in the runs' order.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host_outputs.h"
#include "host/watch/outcomes.h"
#include "host/picture_places.h"
#include "machine/machine.h"

namespace host {

class RunsWorker {
 public:
  // The runs of a chunk, as the host's run runs its pictures: places are
  // counted from first + 1 of total.
  using RunPictures = std::function<void(const PictureRuns& runs, size_t first, size_t total)>;

  // The worker's settings when this process was started as one, its own
  // arguments then taken out of args; nullopt for any other start.
  static std::optional<RunsWorker> Take(std::vector<std::string>& args);

  // What the host's standard output and error are: terminals or not, for
  // how names are shown.
  bool outputTerminal() const { return outputTerminal_; }
  bool errorTerminal() const { return errorTerminal_; }
  // The file the trace goes to, or empty when the host traces nothing.
  std::string traceFile() const;

  // Reads the folders the host names, then runs the chunks it hands over
  // until it has no more, or has gone (parallel_messages.h).
  void serve(machine::Machine& handheld, const Outcomes& outcomes, const HostOutputs& outputs,
             const RunPictures& run) const;

  // The arguments that start a worker: after argument 0, before the host's
  // own options.
  static std::vector<std::string> Arguments(bool outputTerminal, bool errorTerminal, bool traced);

 private:
  bool outputTerminal_ = false;
  bool errorTerminal_ = false;
  bool traced_ = false;
  bool orphaned_ = false;  // the host was gone before the worker began
};

}  // namespace host
