// A picture argument through the name splitting, the pattern, the directory
// search and the alias mapping, on a small folder of long, short and
// double-byte names, in both code pages; and through the host's placing of
// it, each run it gives then run. Arguments that leave the folder are not
// placed: the fuzzer is not to search the machine's own folders.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/split_path.h"
#include "fuzz/fuzz_support.h"
#include "host/picture_places.h"
#include "host/run.h"
#include "machine/machine.h"
#include "machine/dos_names.h"
#include "machine/wildcard.h"

namespace {

void MakeFolder() {
  static bool made = false;
  if (made) return;
  made = true;
  const uint8_t tiny[] = {'B', 'M'};  // refused at once: the search, not the loader, is fuzzed
  for (const char* name : {"A.BMP", "b.bmp", "long picture name.bmp", "x.y.z", "pics/C.BMP", "pics/sub/D.MGG",
                           "\xE8\xA1\xA8.bmp", "\x95\\.bmp", "UPPER.MGG", "holiday photo.bmp"}) {
    std::filesystem::create_directories((std::filesystem::path(fuzzing::ScratchFolder()) / name).parent_path());
    fuzzing::WriteScratchFile(name, tiny, sizeof tiny);
  }
}

// The argument as the host places it, and its first runs on the machine.
void Place(const std::string& argument, bool utf8) {
  machine::MachineConfig config;
  config.driveC = fuzzing::ScratchFolder();
  config.utf8HostNames = utf8;
  machine::Machine handheld(config);
  host::PicturePlaces places(handheld.files(), handheld.search(), config.driveC, utf8,
                             [](const std::filesystem::path&, std::string_view) { return true; });
  host::PictureRuns runs;
  if (!places.runsOf(argument, runs)) return;
  handheld.keyboard().setScript({{0x3920}, {0x3920}});
  for (size_t i = 0; i < runs.size() && i < 3; ++i) {
    host::PictureRun run = runs[i];
    if (!run.problem.empty()) continue;
    handheld.setDriveC(run.driveC);
    host::RunProgram(handheld, {"pexlo", "-k", run.programName});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MakeFolder();
  if (size == 0 || size > 300) return 0;
  bool utf8 = data[0] & 1;
  std::string argument(reinterpret_cast<const char*>(data + 1), size - 1);
  argument = argument.substr(0, argument.find('\0'));
  char dir[80], name[14], base[10], ext[6];
  SplitPath(argument.c_str(), dir, sizeof dir, name, sizeof name);
  SplitExt(argument.c_str(), base, sizeof base, ext, sizeof ext);
  machine::MatchDosPattern(argument, "A.BMP");
  machine::IsValidShortName(argument);
  machine::MakeAlias(machine::AliasPartsOf(argument), static_cast<unsigned>(size));
  if (!argument.empty() && argument[0] != '-') fuzzing::RunProgram({"-k", argument}, {{0x3920}, {0x3920}}, utf8);
  if (!argument.empty() && argument[0] != '/' && argument.find("..") == std::string::npos) Place(argument, utf8);
  return 0;
}
