/*
 * Makes a uniquely named folder, reads and writes test files under it, and deletes the whole tree
 * when the object goes.
 */
#include "tests/support/temp_drive.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

TempDrive::TempDrive() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pexlo-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDrive::~TempDrive() {
  std::error_code ec;
  // A test may have taken rights from the folder, and remove_all needs them to empty it. Errors go
  // to ec, so that these calls do not throw from the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDrive::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<uint8_t> TempDrive::read(const std::string& name) const {
  // A missing file reads as empty, just as an empty one does; exists tells them apart.
  std::ifstream in(path_ / name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TempDrive::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

std::vector<std::string> TempDrive::names(const std::string& folder) const {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(path_ / folder))
    out.push_back(entry.path().filename().string());
  // Directory order is unspecified, so tests could not compare an unsorted list.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace testing_support
