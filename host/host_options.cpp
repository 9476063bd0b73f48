#include "host/host_options.h"

#include <charconv>
#include <functional>
#include <locale>
#include <map>
#include <sstream>

#include "host/key_names.h"

namespace host {

namespace {

using machine::MachineKind;

std::optional<unsigned> Number(const std::string& text, unsigned low, unsigned high) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

template <typename T>
bool Choose(const std::string& value, const std::map<std::string, T>& choices, T& out) {
  auto found = choices.find(value);
  if (found == choices.end()) return false;
  out = found->second;
  return true;
}

bool ParseBattery(const std::string& value, std::optional<uint16_t>& out) {
  if (value == "none") {
    out.reset();
    return true;
  }
  size_t dot = value.find('.');
  if (dot == std::string::npos) return false;
  auto major = Number(value.substr(0, dot), 0, 255);
  auto minor = Number(value.substr(dot + 1), 0, 255);
  if (!major || !minor) return false;
  out = static_cast<uint16_t>(*major << 8 | *minor);
  return true;
}

bool ParseFault(const std::string& value, machine::Faults& faults) {
  if (value == "farmem") {
    faults.farMemory = true;
    return true;
  }
  size_t colon = value.find(':');
  if (colon == std::string::npos) return false;
  std::map<std::string, std::set<unsigned>*> lists = {{"getinfo", &faults.getInfo},
                                                     {"setspeed", &faults.setSpeed},
                                                     {"setindicator", &faults.setIndicator},
                                                     {"write", &faults.write},
                                                     {"slowopen", &faults.slowOpen}};
  auto list = lists.find(value.substr(0, colon));
  auto n = Number(value.substr(colon + 1), 1, 1000000000);
  if (list == lists.end() || !n) return false;
  list->second->insert(*n);
  return true;
}

// A tone setting within its range, a decimal number in any locale; a tone
// makes pictures decoded.
bool ToneValue(const std::string& text, double low, double high, double& out, HostOptions& options) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0;
  in >> std::noskipws >> value;
  if (!in || in.peek() != std::char_traits<char>::eof() || !(value >= low && value <= high)) return false;
  out = value;
  options.decode = true;
  return true;
}

// A colour by name or as #RRGGBB or #RGB.
bool ParseColour(const std::string& text, unsigned char (&rgb)[3]) {
  static const std::map<std::string, uint32_t> names = {
      {"white", 0xFFFFFF}, {"black", 0x000000}, {"grey", 0x808080}, {"gray", 0x808080}};
  uint32_t colour = 0;
  if (auto named = names.find(text); named != names.end()) {
    colour = named->second;
  } else if ((text.size() == 7 || text.size() == 4) && text[0] == '#' &&
             text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
    colour = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
    if (text.size() == 4) colour = (colour & 0xF00) * 0x1100 | (colour & 0xF0) * 0x110 | (colour & 0xF) * 0x11;
  } else {
    return false;
  }
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<unsigned char>(colour >> (16 - 8 * i));
  return true;
}

bool NotEmpty(const std::string& value, std::string& out) {
  out = value;
  return !value.empty();
}

// Applies one "--name=value" option; false when the value is bad.
using Setter = std::function<bool(const std::string&, HostOptions&)>;

const std::map<std::string, Setter>& Setters() {
  static const std::map<std::string, Setter> setters = {
      {"display", [](const std::string& v, HostOptions& o) {
         return Choose<Display>(v,
                                {{"auto", Display::Auto},
                                 {"none", Display::None},
                                 {"window", Display::Window},
                                 {"terminal", Display::Terminal}},
                                o.display);
       }},
      {"scale", [](const std::string& v, HostOptions& o) {
         auto n = Number(v, 1, 8);
         if (n) o.scale = static_cast<int>(*n);
         return n.has_value();
       }},
      {"terminal", [](const std::string& v, HostOptions& o) {
         using frontends::TerminalMode;
         return Choose<TerminalMode>(v,
                                     {{"auto", TerminalMode::Auto},
                                      {"truecolor", TerminalMode::TrueColor},
                                      {"256", TerminalMode::Palette256},
                                      {"16", TerminalMode::Palette16},
                                      {"symbols", TerminalMode::Symbols},
                                      {"sixel", TerminalMode::Sixel},
                                      {"kitty", TerminalMode::Kitty},
                                      {"iterm2", TerminalMode::Iterm2}},
                                     o.terminal);
       }},
      {"machine", [](const std::string& v, HostOptions& o) {
         return Choose<MachineKind>(v,
                                    {{"mobilegear", MachineKind::MobileGear},
                                     {"mobilegear-rom", MachineKind::MobileGearRom},
                                     {"pc", MachineKind::Pc},
                                     {"no-video-bios", MachineKind::NoVideoBios}},
                                    o.kind);
       }},
      {"battery-service", [](const std::string& v, HostOptions& o) { return ParseBattery(v, o.batteryVersion); }},
      {"power", [](const std::string& v, HostOptions& o) {
         return Choose<PowerChoice>(
             v, {{"battery", PowerChoice::Battery}, {"external", PowerChoice::External}, {"host", PowerChoice::Host}},
             o.power);
       }},
      {"fault", [](const std::string& v, HostOptions& o) { return ParseFault(v, o.faults); }},
      {"trace", [](const std::string& v, HostOptions& o) { return NotEmpty(v, o.trace); }},
      {"keys", [](const std::string& v, HostOptions& o) {
         std::string bad;
         auto keys = ParseKeyList(v, bad);
         if (keys) o.keys = std::move(*keys);
         return keys.has_value();
       }},
      {"snapshot", [](const std::string& v, HostOptions& o) { return NotEmpty(v, o.snapshot); }},
      {"frames", [](const std::string& v, HostOptions& o) { return NotEmpty(v, o.frames); }},
      {"contact-sheet", [](const std::string& v, HostOptions& o) { return NotEmpty(v, o.contactSheet); }},
      {"codepage", [](const std::string& v, HostOptions& o) {
         return Choose<CodePage>(v, {{"auto", CodePage::Auto}, {"raw", CodePage::Raw}}, o.codepage);
       }},
      {"drive-c", [](const std::string& v, HostOptions& o) { return NotEmpty(v, o.driveC); }},
      {"screen-init", [](const std::string& v, HostOptions& o) { return NotEmpty(v, o.screenInit); }},
      {"screen-dump", [](const std::string& v, HostOptions& o) { return NotEmpty(v, o.screenDump); }},
      {"fit", [](const std::string& v, HostOptions& o) {
         return Choose<Fit>(v, {{"inside", Fit::Inside}, {"fill", Fit::Fill}}, o.fit);
       }},
      {"tone", [](const std::string& v, HostOptions& o) {
         o.decode = o.decode || v == "auto";
         return Choose<int>(v, {{"auto", 1}, {"none", 0}}, o.tone.autoLevels);
       }},
      {"gamma", [](const std::string& v, HostOptions& o) {
         return ToneValue(v, PexloGammaLeast, PexloGammaMost, o.tone.gamma, o);
       }},
      {"contrast", [](const std::string& v, HostOptions& o) {
         return ToneValue(v, -PexloContrastMost, PexloContrastMost, o.tone.contrast, o);
       }},
      {"brightness", [](const std::string& v, HostOptions& o) {
         return ToneValue(v, -PexloBrightnessMost, PexloBrightnessMost, o.tone.brightness, o);
       }},
      {"background", [](const std::string& v, HostOptions& o) {
         o.decode = true;
         return ParseColour(v, o.tone.background);
       }},
  };
  return setters;
}

// One host option; returns an error line, or an empty string.
std::string ApplyHostOption(const std::string& arg, HostOptions& options) {
  static const std::map<std::string, bool HostOptions::*> flags = {{"--help", &HostOptions::help},
                                                                   {"--version", &HostOptions::version},
                                                                   {"--quiet", &HostOptions::quiet},
                                                                   {"--verbose", &HostOptions::verbose}};
  if (auto flag = flags.find(arg); flag != flags.end()) {
    options.*(flag->second) = true;
    return "";
  }
  if (arg == "--decode") {
    options.decode = true;
    return "";
  }
  if (arg == "--fit") {
    options.fit = Fit::Inside;
    return "";
  }
  size_t equals = arg.find('=');
  std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  auto setter = Setters().find(name);
  if (setter == Setters().end()) return "pexlo: unknown option " + arg;
  if (equals == std::string::npos) return "pexlo: option --" + name + " needs a value";
  std::string value = arg.substr(equals + 1);
  if (!setter->second(value, options)) return "pexlo: bad value for --" + name + ": " + value;
  return "";
}

}  // namespace

ParsedCommandLine ParseHostCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  HostOptions& options = parsed.options;
  options.programArgs.push_back(args.empty() ? "pexlo" : args[0]);
  bool hostDone = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool option = !arg.empty() && arg[0] == '-';
    if (!options.pictures.empty()) {
      // Nothing reads an option after a picture: say so rather than drop it.
      if (option) {
        parsed.error = "pexlo: " + arg + ": options go before the first picture";
        return parsed;
      }
      options.pictures.push_back(arg);
    } else if (!hostDone && arg == "--") {
      hostDone = true;
    } else if (!hostDone && arg.rfind("--", 0) == 0) {
      parsed.error = ApplyHostOption(arg, options);
      if (!parsed.error.empty()) return parsed;
    } else {
      (option ? options.programArgs : options.pictures).push_back(arg);
    }
  }
  return parsed;
}

std::string HostHelpText() {
  return R"(usage: pexlo [HOST OPTIONS] [PROGRAM OPTIONS] [PICTURE...]

Shows BMP and MGG pictures as the handheld's 640 x 240 screen of four greys
shows them, on an emulated handheld.

Program options (each an argument of its own, before the picture):
  -k   wait for a key after each picture; Esc there ends the run
  -z   do not buffer or scroll pictures taller than the screen
  -r   leave the last picture on the screen at the end
  -w   repeat a picture smaller than the screen across it (wallpaper)
  -s   save the screen after each BMP picture as an MGG file beside it
  -b   on battery, work at the faster CPU speed
  -d   print diagnostics
PICTURE may hold the DOS wildcards * and ?; without an extension, .bmp.
Several pictures are shown one after another; Esc ends them all.

Host options (before the picture; a lone -- ends them):
  --help                 this text
  --version              the host's version
  --quiet                no line for a picture not shown or not saved
  --verbose              a line for every picture: its DOS name, shown or
                         refused, saved as which file
  --display=auto|window|terminal|none
                         where the screen is shown: auto picks a window on a
                         desktop, else the terminal, else nowhere
  --scale=N              window scale, 1 to 8 (default: the largest up to 2
                         that fits the desktop)
  --terminal=auto|truecolor|256|16|symbols|sixel|kitty|iterm2
                         how the terminal draws: auto asks the terminal; the
                         others force greys in 24-bit, 256 or 16 colours,
                         the terminal's two colours, or a picture protocol
  --machine=mobilegear|mobilegear-rom|pc|no-video-bios
                         the machine emulated (default mobilegear)
  --battery-service=none|MAJOR.MINOR
                         the resident battery service's version (default 1.1)
  --power=battery|external|host
                         the power source (default host: the host's mains adapter)
  --fault=getinfo:N|setspeed:N|setindicator:N|write:N|slowopen:N|farmem
                         make the N-th call of a service function fail, or the
                         N-th 256-byte write to a file opened for writing, or
                         every far allocation; slowopen makes the N-th open of
                         a file take a second; repeatable
  --trace=FILE           append one line per machine event to FILE
  --keys=LIST            keys typed, comma-separated; a+b typed together
                         (up down left right esc space enter tab backspace
                         a-z 0-9 0xNNNN); once used up, every wait gets
                         Space unless a keyboard is live
  --snapshot=FILE.png    the shown screen at the end of the run, as a PNG
  --frames=DIR           the shown screen at every key wait, DIR/frame-0001.png ...
  --contact-sheet=FILE.png
                         every picture shown, as the program left it, four
                         across with its name, on one PNG at the end
  --codepage=auto|raw    auto: UTF-8 text and names in a UTF-8 locale;
                         raw: code page 932 bytes unchanged
  --drive-c=DIR          the folder behind drive C: (default: the current one)
  --screen-init=FILE     65,536 bytes loaded into screen memory before the run
  --screen-dump=FILE     the whole screen memory written out after the run
  --decode               show pictures of any common format (PNG, JPEG, GIF,
                         WebP, TIFF, ...) and the BMP files the handheld
                         refuses, made into the BMP files it shows
  --fit[=inside|fill]    scale every picture down to the screen, keeping its
                         proportions (fill: cover the screen, cropping the
                         rest); implies --decode
  --tone=auto|none       stretch each decoded picture's levels from its 0.5th
                         to its 99.5th percentile of lightness
  --gamma=G              0.1 to 10; above 1 lightens the middle greys
  --contrast=C           -20 to 20: sigmoidal, steeper (C > 0) or flatter
  --brightness=B         -100 to 100: B % of the range added
                         (each of these four implies --decode and reaches
                         every BMP file too; default: none)
  --background=COLOUR    what transparency lies on: white (default), black,
                         grey, #RRGGBB or #RGB; implies --decode

Exit status: 0 every picture shown (and saved with -s); 1 no file matched,
a picture refused or not saved; 2 a bad option or a host output that cannot
be written.
)";
}

}  // namespace host
