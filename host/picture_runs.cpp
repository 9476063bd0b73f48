#include "host/picture_runs.h"

#include <stdexcept>

namespace host {

PictureRuns::PictureRuns(std::initializer_list<PictureRun> runs) {
  for (const PictureRun& run : runs) push_back(run);
}

uint32_t PictureRuns::driveOf(const std::filesystem::path& driveC) {
  auto known = driveNumbers_.find(driveC.native());
  if (known != driveNumbers_.end()) return known->second;
  if (drives_.size() >= SameArgument) throw std::length_error("picture runs: too many folders");
  auto number = static_cast<uint32_t>(drives_.size());
  drives_.push_back(driveC);
  driveNumbers_.emplace(driveC.native(), number);
  return number;
}

uint32_t PictureRuns::end(std::string_view text) {
  if (text.size() > UINT32_MAX - bytes_.size()) throw std::length_error("picture runs: over 4 GB of names");
  bytes_ += text;
  return static_cast<uint32_t>(bytes_.size());
}

void PictureRuns::push_back(const PictureRun& run) {
  bool same = run.argument == run.programName;
  Kept kept{driveOf(run.driveC) | (same ? SameArgument : 0), 0, 0, 0};
  kept.programEnd = end(run.programName);
  kept.argumentEnd = same ? kept.programEnd : end(run.argument);
  kept.problemEnd = end(run.problem);
  runs_.push_back(kept);
}

PictureRun PictureRuns::operator[](size_t i) const {
  const Kept& kept = runs_[i];
  uint32_t begin = i == 0 ? 0 : runs_[i - 1].problemEnd;
  std::string_view program = between(begin, kept.programEnd);
  std::string_view argument = kept.driveC & SameArgument ? program : between(kept.programEnd, kept.argumentEnd);
  return {drives_[kept.driveC & ~SameArgument], std::string(program), std::string(argument),
          std::string(between(kept.argumentEnd, kept.problemEnd))};
}

void PictureRuns::shrink_to_fit() {
  bytes_.shrink_to_fit();
  runs_.shrink_to_fit();
}

}  // namespace host
