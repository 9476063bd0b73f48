/*
 * Packs each run into one string of bytes and unpacks it on demand. push_back writes sizes and
 * texts in a fixed order and operator[] reads them back in that order, so the two must change
 * together. A run's start comes from starts_, its drive from the range in driveFrom_ that its
 * number falls in. Runs are only ever appended, which keeps both tables in rising order.
 */
#include "host/picture_runs.h"

#include <algorithm>
#include <stdexcept>

namespace host {

namespace {

// The high bit marks that more bytes follow: 300 becomes AC 02, and 0 still takes one byte.
void PutSize(size_t size, std::string& bytes) {
  do {
    auto low = static_cast<unsigned char>(size & 0x7F);
    size >>= 7;
    bytes.push_back(static_cast<char>(low | (size ? 0x80 : 0)));
  } while (size);
}

// Expects bytes written by PutSize, as only a byte without the high bit ends the loop.
size_t TakeSize(std::string_view& bytes) {
  size_t size = 0;
  for (unsigned shift = 0;; shift += 7) {
    auto byte = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    size |= size_t{byte & 0x7Fu} << shift;
    if (!(byte & 0x80)) return size;
  }
}

std::string TakeText(std::string_view& bytes, size_t size) {
  std::string text(bytes.substr(0, size));
  bytes.remove_prefix(size);
  return text;
}

}  // namespace

PictureRuns::PictureRuns(std::initializer_list<PictureRun> runs) {
  for (const PictureRun& run : runs) push_back(run);
}

uint32_t PictureRuns::driveOf(const std::filesystem::path& driveC) {
  auto known = driveNumbers_.find(driveC.native());
  if (known != driveNumbers_.end()) return known->second;
  auto number = static_cast<uint32_t>(drives_.size());
  drives_.push_back(driveC);
  driveNumbers_.emplace(driveC.native(), number);
  return number;
}

void PictureRuns::push_back(const PictureRun& run) {
  bool same = run.argument == run.programName;
  // An upper bound: a 64-bit size takes at most ten bytes. It is tested before anything is
  // changed, so a throw leaves the runs as they were.
  size_t texts = run.programName.size() + (same ? 0 : run.argument.size()) + run.problem.size() + 4 * 10;
  if (texts > UINT32_MAX - bytes_.size() || size() == UINT32_MAX) throw std::length_error("picture runs: over 4 GB");
  uint32_t drive = driveOf(run.driveC);
  // Done before starts_ grows, while size() is still the new run's number.
  if (driveFrom_.empty() || driveFrom_.back().second != drive)
    driveFrom_.emplace_back(static_cast<uint32_t>(size()), drive);
  starts_.push_back(static_cast<uint32_t>(bytes_.size()));
  // Without planFrom, plannedFrom_ is SIZE_MAX, so this fails and the text is copied.
  if (same && plannedFrom_ < held_.size() && run.argument == held_[plannedFrom_]) {
    PutSize(0, bytes_);
    PutSize(plannedFrom_, bytes_);
  } else {
    PutSize(run.programName.size() + 1, bytes_);
    bytes_ += run.programName;
    PutSize(same ? 0 : run.argument.size() + 1, bytes_);
    if (!same) bytes_ += run.argument;
  }
  PutSize(run.problem.size(), bytes_);
  bytes_ += run.problem;
}

PictureRun PictureRuns::operator[](size_t i) const {
  // The range before the first one starting after i holds it: with drives starting at runs 0 and
  // 5, run 4 gets the first and run 5 the second.
  auto from = std::upper_bound(driveFrom_.begin(), driveFrom_.end(), i,
                               [](size_t run, const std::pair<uint32_t, uint32_t>& d) { return run < d.first; });
  std::string_view bytes = std::string_view(bytes_).substr(starts_[i]);
  PictureRun run;
  run.driveC = drives_[std::prev(from)->second];
  if (size_t name = TakeSize(bytes); name == 0) {
    run.programName = held_[TakeSize(bytes)];
    run.argument = run.programName;
  } else {
    run.programName = TakeText(bytes, name - 1);
    size_t argument = TakeSize(bytes);
    run.argument = argument == 0 ? run.programName : TakeText(bytes, argument - 1);
  }
  // The view is passed by reference, so TakeText starts after the size just taken.
  run.problem = TakeText(bytes, TakeSize(bytes));
  return run;
}

void PictureRuns::shrink_to_fit() {
  bytes_.shrink_to_fit();
  starts_.shrink_to_fit();
  driveFrom_.shrink_to_fit();
}

}  // namespace host
