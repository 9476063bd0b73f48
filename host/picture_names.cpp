#include "host/picture_names.h"

#include <system_error>

#include "host/codepage.h"
#include "machine/dos_names.h"

namespace host {

namespace fs = std::filesystem;

std::optional<std::string> PictureNames::programName(const std::string& argument) {
  if (std::optional<std::string> alias = aliasPath(argument)) return alias;
  if (!utf8_) return argument;
  return ToCp932(argument);
}

// The file's path below drive C: as the program reads it, "\" between the
// folders and every name that goes by an alias (one that is no 8.3 name, a
// case twin) replaced by it; nullopt when the argument serves as it stands
// or names no file below drive C:.
std::optional<std::string> PictureNames::aliasPath(const std::string& argument) {
  if (argument.empty() || argument.find_first_of("*?") != std::string::npos) return std::nullopt;
  std::error_code ec;
  fs::path given(argument), below = given;
  if (given.is_absolute()) {
    below = given.lexically_relative(fs::weakly_canonical(fs::absolute(driveC_, ec), ec));
    if (below.empty() || *below.begin() == "..") return std::nullopt;
  }
  below = below.lexically_normal();
  fs::path host = driveC_ / below;
  fs::file_status status = fs::status(host, ec);
  if (!fs::exists(status) || fs::is_directory(status)) return std::nullopt;
  bool aliased = false;
  std::optional<std::string> dos = dosPath(below, &aliased);
  if (!dos) return std::nullopt;
  // The program splits at "\" only: a "/" would have it open the bare name.
  if (!aliased && argument.find('/') == std::string::npos) return std::nullopt;
  return given.is_absolute() ? "\\" + *dos : *dos;
}

std::optional<std::string> PictureNames::dosPath(const fs::path& below, bool* aliased) {
  std::string dos;
  fs::path folder = driveC_;
  for (const fs::path& part : below) {
    std::string name = part.string();
    if (name == "." || name == ".." || name.empty()) return std::nullopt;
    std::optional<std::string> spelled = utf8_ ? ToCp932(name) : name;
    // The DOS name the folder gives it, where that is not its own spelling.
    std::optional<std::string> listed = files_.dosName(folder / name);
    if (listed ? listed != spelled : !spelled || !machine::IsValidShortName(*spelled)) {
      if (!listed) return std::nullopt;
      spelled = listed;
      if (aliased) *aliased = true;
    }
    if (!dos.empty()) dos += '\\';
    dos += *spelled;
    folder /= name;
  }
  return dos;
}

}  // namespace host
