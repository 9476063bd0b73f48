// The runs of a command line, planned before the first: a glob of 100,000
// pictures makes as many, at a few dozen bytes a run. A drive C: is kept
// once for all the runs that share it, the runs' texts in one block of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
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

  void push_back(const PictureRun& run);
  size_t size() const { return runs_.size(); }
  bool empty() const { return runs_.empty(); }
  PictureRun operator[](size_t i) const;
  // Gives back the room kept for more runs, once the plan is complete.
  void shrink_to_fit();

 private:
  // A run's texts end where these say in bytes_, each beginning where the
  // one before it ends; the argument is not kept again when it is the
  // program's name.
  struct Kept {
    uint32_t driveC;  // in drives_; SameArgument set when the argument is the program's name
    uint32_t programEnd, argumentEnd, problemEnd;
  };
  static constexpr uint32_t SameArgument = uint32_t{1} << 31;
  uint32_t driveOf(const std::filesystem::path& driveC);
  uint32_t end(std::string_view text);
  std::string_view between(uint32_t begin, uint32_t end) const {
    return std::string_view(bytes_).substr(begin, end - begin);
  }

  std::vector<std::filesystem::path> drives_;
  std::map<std::string, uint32_t, std::less<>> driveNumbers_;  // by the drive's path
  std::string bytes_;
  std::vector<Kept> runs_;
};

}  // namespace host
