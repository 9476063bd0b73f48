// The names under which the program is given the picture arguments: an
// existing host file whose name is no DOS 8.3 name goes as its alias, and one
// in a folder as its DOS path, as a shell glob over such names needs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "machine/dos_files.h"

namespace host {

class PictureNames {
 public:
  PictureNames(const machine::DosFiles& files, std::filesystem::path driveC, bool utf8)
      : files_(files), driveC_(std::move(driveC)), utf8_(utf8) {}

  // The argument as the program is to read it, in code page 932; nullopt
  // when it names no such file and cannot be written in code page 932.
  std::optional<std::string> programName(const std::string& argument);

  // The DOS path of a host path below drive C:, "\" between its parts, each
  // part its 8.3 name or its alias; nullopt when a part has neither.
  // aliased, when given, tells whether some part goes by its alias.
  std::optional<std::string> dosPath(const std::filesystem::path& below, bool* aliased = nullptr);

 private:
  std::optional<std::string> aliasPath(const std::string& argument);

  const machine::DosFiles& files_;
  std::filesystem::path driveC_;
  bool utf8_;
};

}  // namespace host
