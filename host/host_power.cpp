/*
 * Tells whether the host runs on external power, from the entries under /sys/class/power_supply.
 * One Mains entry online is enough, and having no Mains entry, or no such folder, also counts as
 * external. HostPowerSource wraps this in a callable that rereads the files at most once a second.
 */
#include "host/host_power.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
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

std::function<bool()> HostPowerSource() {
  using Clock = std::chrono::steady_clock;
  struct Reading {
    Clock::time_point when;
    bool online = false;
  };
  // Shared by every copy of the source, as the machine's parts copy it.
  auto last = std::make_shared<Reading>();
  return [last] {
    Clock::time_point now = Clock::now();
    // A default time_point marks a reading not yet taken, so the first call reads.
    if (last->when == Clock::time_point() || now - last->when >= std::chrono::seconds(1)) {
      last->online = HostOnExternalPower();
      last->when = now;
    }
    return last->online;
  };
}

}  // namespace host
