// A temporary folder that stands behind drive C: for one test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class TempDrive {
 public:
  TempDrive();
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The names in the folder (or a subfolder), sorted.
  std::vector<std::string> names(const std::string& folder = "") const;

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
