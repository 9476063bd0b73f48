// What the emulated handheld is: its kind, its battery service, its power
// source, the faults it injects and the folder behind drive C:.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "machine/made_pictures.h"

namespace machine {

enum class MachineKind {
  MobileGear,     // c:\system\unikbrom.rev exists
  MobileGearRom,  // only c:\unikbrom.rev exists
  Pc,             // neither marker exists
  NoVideoBios,    // the video BIOS leaves AH at 0Fh
};

// Calls (counted from 1) that fail, and whether far memory is exhausted.
struct Faults {
  std::set<unsigned> getInfo;
  std::set<unsigned> setIndicator;
  std::set<unsigned> setSpeed;
  std::set<unsigned> write;  // 256-byte writes to files opened for writing, counted over the run
  std::set<unsigned> slowOpen;  // opens of host files, counted over the run, that take a second
  bool farMemory = false;
};

struct MachineConfig {
  MachineKind kind = MachineKind::MobileGear;
  std::optional<uint16_t> batteryVersion = 0x0101;  // none: no service answers
  std::function<bool()> externalPower = [] { return true; };
  Faults faults;
  std::filesystem::path driveC = ".";
  // Where the files the program writes go: none, beside the files it names;
  // else into this folder, each under the host name it would have there.
  std::filesystem::path outputFolder;
  bool utf8HostNames = false;  // host names are UTF-8, DOS names code page 932
  FileMaker fileMaker;         // none: every file is read as stored
};

}  // namespace machine
