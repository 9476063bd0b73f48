// A tmpfs of a few kilobytes mounted over a folder for one test, so that a
// save runs out of room; unmounted when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::filesystem::path folder);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  // Empty once mounted; otherwise why not (the test then skips).
  const std::string& whyNot() const { return whyNot_; }

 private:
  std::filesystem::path folder_;
  std::string whyNot_;
  bool mounted_ = false;
};

}  // namespace testing_support
