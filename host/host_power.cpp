#include "host/host_power.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace host {

namespace {

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

bool HostOnExternalPower() {
  namespace fs = std::filesystem;
  std::error_code ec;
  bool anyMains = false;
  for (fs::directory_iterator it("/sys/class/power_supply", ec), end; !ec && it != end; it.increment(ec)) {
    if (FirstLine(it->path() / "type") != "Mains") continue;
    anyMains = true;
    if (FirstLine(it->path() / "online") == "1") return true;
  }
  return !anyMains;
}

}  // namespace host
