// The runs of a command line, planned before the first: a glob of 100,000
// pictures makes as many, at under 20 bytes a run. A drive C: is kept once
// for all the runs that share it, the runs' texts in one block of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

struct PictureRun {
  std::filesystem::path driveC;  // the folder behind drive C: for the run
  std::string programName;       // the argument as the program reads it, code page 932
  std::string argument;          // as the user wrote it, or the host file found for it
  std::string problem;           // not empty: nothing is run, this line is said
};

class PictureRuns {
 public:
  PictureRuns() = default;
  PictureRuns(std::initializer_list<PictureRun> runs);
  // held: texts that outlive the runs (the process's own arguments). A run
  // whose program name and argument are the held text it is planned from
  // keeps the text's number instead of a copy.
  explicit PictureRuns(std::span<char* const> held) : held_(held) {}

  // The held text the runs pushed from now on are planned from.
  void planFrom(size_t held) { plannedFrom_ = held; }
  void push_back(const PictureRun& run);
  size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  PictureRun operator[](size_t i) const;
  // Gives back the room kept for more runs, once the plan is complete.
  void shrink_to_fit();

 private:
  uint32_t driveOf(const std::filesystem::path& driveC);

  std::vector<std::filesystem::path> drives_;
  std::map<std::string, uint32_t, std::less<>> driveNumbers_;  // by the drive's path
  std::vector<std::pair<uint32_t, uint32_t>> driveFrom_;     // the first run of a drive, and the drive, in order
  // Each run's program name, argument and problem, each after its size
  // (7 bits a byte, low first); the program name's size is 0 when both it
  // and the argument are a held text, whose number follows instead, else
  // its size + 1; the argument's size is 0 when it is the program's name,
  // else its size + 1.
  std::string bytes_;
  std::vector<uint32_t> starts_;  // of each run in bytes_
  std::span<char* const> held_;
  size_t plannedFrom_ = SIZE_MAX;
};

}  // namespace host
