// The picture runs of a headless run on several cores: each in a worker
// process of the host's own (the program started again, runs_worker.h),
// which runs chunks of them on a machine of its own, as this process runs
// them on one; chunks are cut only between runs that share no file
// (run_ties.h). What each worker writes comes back here and goes out in
// the runs' order: standard output, standard error (each line where a run
// on one core puts it), the trace; the MGG files are those of one core.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "host/host_outputs.h"
#include "host/messages.h"
#include "host/picture_places.h"
#include "host/progress.h"
#include "machine/machine.h"

namespace host {

// What a run is that bears on where its pictures may run.
struct RunFacts {
  bool shown = false;        // in a window or a terminal
  bool embedded = false;     // pictures made by the embedder (the page)
  bool lingers = false;      // -r: each run draws over the screen the one before left
  size_t runs = 0;           // picture runs of the command line
};

// The processes a run's pictures go to; 1 keeps them in this one. A run
// stays here when it is shown, has fewer than two runs, or has an option
// whose result is one sequence over every picture: --keys, -r, --snapshot,
// --screen-dump, --frames, --contact-sheet, --fault; or when it makes
// pictures (--decode, --fit, or a picture of another format among them),
// which its decoding processes make on the cores.
// --jobs=N asks for N (the runs' number at most); without it, every usable
// core, as long as each has 128 runs or more to take.
unsigned WorkersFor(const HostOptions& options, const RunFacts& facts);

struct ParallelResult {
  bool failed = false;         // some picture was not shown or not saved, as outcomes tell
  bool outputsFailed = false;  // a host output could not be written
  bool endedByEsc = false;     // a run was ended by Esc: no run after it ran
};

struct ParallelSetup {
  const HostOptions& options;
  std::vector<std::string> optionArgs;  // as given before the pictures: each worker starts with them
  bool saving = false;                  // -s among them
  bool makesOtherFormats = false;       // pictures of other formats are decoded
};

class ParallelRuns {
 public:
  ParallelRuns(ParallelSetup setup, HostMessages& messages, Progress& progress, HostOutputs& outputs);

  // Runs them on up to `workers` processes; nullopt when they are to run in
  // this one (they would all be one chunk, or some picture is to be made),
  // or no worker could start: nothing has run then.
  std::optional<ParallelResult> run(machine::Machine& handheld, const PictureRuns& runs, unsigned workers);

 private:
  ParallelSetup setup_;
  // The page's build, which starts no worker, reads none of these.
  [[maybe_unused]] HostMessages& messages_;
  [[maybe_unused]] Progress& progress_;
  [[maybe_unused]] HostOutputs& outputs_;
};

}  // namespace host
