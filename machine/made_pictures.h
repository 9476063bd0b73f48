// Drive C: can hand the program a file made by the host in place of the file
// as stored. The machine only serves the bytes; which files are made, what
// and how, is the host's affair.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

struct MadePicture {
  enum class Kind { AsStored, Made, Refused };
  Kind kind = Kind::AsStored;
  std::vector<uint8_t> bytes;  // the file the program reads, when made
  std::string reason;          // why, when refused: one line, no end
};

// Asked for each host file the program opens for reading, with the DOS name
// and mode it was opened by, its host path, the descriptor of the file
// opened, whose position a maker must leave alone, and its first bytes as
// the machine read them (read_file.h), so that a look at them costs no read.
struct OpenedForReading {
  const std::string& dosName;
  const std::string& mode;
  const std::filesystem::path& hostPath;
  int fd;
  std::string_view head{};
};
using FileMaker = std::function<MadePicture(const OpenedForReading& opened)>;

// The file to read in place of the one opened (which it then closes): the
// made bytes, or none at all for a refused file, which the program then
// finds empty.
FILE* MadeInstead(FILE* opened, const OpenedForReading& asked, const FileMaker& maker);

}  // namespace machine
