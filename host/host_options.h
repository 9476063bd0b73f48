// The host's own command line: options beginning with "--" that stand before
// the picture argument, taken out before the program reads its own.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decoder/decoder_api.h"
#include "frontends/terminal_mode.h"
#include "machine/machine_config.h"

namespace host {

enum class PowerChoice { Battery, External, Host };
enum class CodePage { Auto, Raw };
enum class Fit { None, Inside, Fill };

struct HostOptions {
  bool help = false;
  bool version = false;
  bool quiet = false;    // no line for a picture not shown or not saved, no progress
  bool verbose = false;  // a line for every picture handled
  std::string display = "auto";  // "none", or a front-end of frontends/frontend_list.h
  int scale = 0;  // the window's; 0: the largest up to 2 that the desktop takes
  frontends::TerminalMode terminal = frontends::TerminalMode::Auto;
  machine::MachineKind kind = machine::MachineKind::MobileGear;
  std::optional<uint16_t> batteryVersion = 0x0101;
  PowerChoice power = PowerChoice::Host;
  machine::Faults faults;
  std::string trace;
  std::vector<std::vector<uint16_t>> keys;
  std::string snapshot;
  std::string frames;
  std::string contactSheet;  // every picture shown, on one PNG
  CodePage codepage = CodePage::Auto;
  std::string driveC = ".";
  std::string outputDir;  // empty: each MGG file beside its picture
  std::string screenInit;
  std::string screenDump;
  bool decode = false;    // every picture the handheld does not show made into a BMP for the program
  bool noDecode = false;  // no picture made: the handheld's own refusal for every other format
  Fit fit = Fit::None;    // every picture scaled down to the screen first
  PexloTone tone = PexloNoTone;  // what made pictures' levels and transparency become
  unsigned decodeSeconds = 10;     // of CPU time a picture may take to decode
  unsigned decodeMegabytes = 512;  // of memory the pictures decoded at once may take
  unsigned jobs = 0;               // processes for the picture runs; 0: as many as the cores take
  std::vector<std::string> programArgs;  // argument 0 and the program's own options
  // The picture arguments, in order; a deque, so that a plan that takes
  // them from the front gives their room back as it goes.
  std::deque<std::string> pictures;
  // The picture arguments after those: the process's own, read where it
  // holds them for its life, so that a glob of 100,000 is not copied.
  std::span<char* const> heldPictures;
};

struct ParsedCommandLine {
  HostOptions options;
  std::string error;                  // one line naming the bad option; empty when all is well
  std::vector<std::string> warnings;  // lines for program options the program passes over
};

// held: arguments after args, every one a picture (the first is one); an
// option among them is an error, as after any picture.
ParsedCommandLine ParseHostCommandLine(const std::vector<std::string>& args, std::span<char* const> held = {});
// Whether an argument is no option: the first such is the first picture.
inline bool IsPictureArgument(std::string_view arg) { return arg.empty() || arg[0] != '-'; }

// Whether the program's options hold one of this letter (lower case), as the
// program reads them.
bool HasProgramOption(const HostOptions& options, char letter);

// The host options and the program's options, for --help.
std::string HostHelpText();

}  // namespace host
