// Drive C: can hand the program a picture file made by the host in place of
// the file as stored. The machine only serves the bytes; what is made, and
// how, is the host's affair.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace machine {

struct MadePicture {
  enum class Kind { AsStored, Made, Refused };
  Kind kind = Kind::AsStored;
  std::vector<uint8_t> bytes;  // the file the program reads, when made
  std::string reason;          // why, when refused: one line, no end
};

// Asked for each picture file the program opens, with its host path and the
// descriptor of the file opened, whose position a maker must leave alone.
using PictureMaker = std::function<MadePicture(const std::filesystem::path& hostPath, int fd)>;

// Whether an open is the program opening a picture to show: for reading in
// binary mode, and not an MGG file, which is the screen's own format.
bool OpensPicture(const std::string& dosName, const std::string& mode);

// The file to read in place of the one opened (which it then closes): the
// made bytes, or none at all for a refused picture, which the program then
// finds is no picture it shows.
FILE* MadeInstead(FILE* opened, const std::filesystem::path& hostPath, const PictureMaker& maker);

}  // namespace machine
