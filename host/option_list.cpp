/*
 * Holds the table of the host's options: name, value form, help text, and a function that checks a
 * value and stores it in HostOptions. Small builders (Flag, Choice, Count, Path, Tone, Decoding)
 * make the common kinds, and the rest are written out in MakeList. A parse function returns false
 * for a value it refuses. The same table serves lookup by name and the wording of allowed values,
 * which is either given outright or derived from the form. The emulated program's one-letter
 * options are a separate list of letters and help only.
 */
#include "host/option_list.h"

#include <charconv>
#include <locale>
#include <map>
#include <optional>
#include <sstream>
#include <set>
#include <utility>

#include "frontends/frontend_list.h"
#include "host/key_names.h"

namespace host {

namespace {

using machine::MachineKind;
using Takes = HostOption::Takes;

// Reads digits only: from_chars takes no sign or leading space for an unsigned type, and the check
// of end refuses "8x". Empty text and a number too large for unsigned come back as errors, so they
// are refused too.
std::optional<unsigned> Number(const std::string& text, unsigned low, unsigned high) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// "none" empties the optional, which is different from any version number. On a refused value out
// is left as it was.
bool ParseBattery(const std::string& value, std::optional<uint16_t>& out) {
  if (value == "none") {
    out.reset();
    return true;
  }
  size_t dot = value.find('.');
  if (dot == std::string::npos) return false;
  auto major = Number(value.substr(0, dot), 0, 255);
  // All that follows the first dot must be one number, so "1.2.3" is refused.
  auto minor = Number(value.substr(dot + 1), 0, 255);
  if (!major || !minor) return false;
  // Major goes in the high byte and minor in the low one: "1.1" gives 0x0101. The minor part is a
  // whole number and no decimal fraction, so "1.10" gives 0x010A. The limit of 255 on both keeps
  // them from running into each other.
  out = static_cast<uint16_t>(*major << 8 | *minor);
  return true;
}

// Each accepted value adds to the faults already there, which is what makes the option repeatable:
// "write:2" and then "write:5" leave both 2 and 5 in the set. A number given twice changes
// nothing.
bool ParseFault(const std::string& value, machine::Faults& faults) {
  if (value == "farmem") {
    faults.farMemory = true;
    return true;
  }
  size_t colon = value.find(':');
  if (colon == std::string::npos) return false;
  // The map holds pointers into the caller's faults, so the insert below changes them directly. A
  // new numbered fault needs a line here as well as in the option's form and values texts.
  std::map<std::string, std::set<unsigned>*> lists = {{"getinfo", &faults.getInfo},
                                                     {"setspeed", &faults.setSpeed},
                                                     {"setindicator", &faults.setIndicator},
                                                     {"write", &faults.write},
                                                     {"slowopen", &faults.slowOpen}};
  auto list = lists.find(value.substr(0, colon));
  auto n = Number(value.substr(colon + 1), 1, 1000000000);
  // Both halves are checked before anything is inserted, so "write:0" or an unknown word leaves
  // faults untouched.
  if (list == lists.end() || !n) return false;
  list->second->insert(*n);
  return true;
}

// An option whose value is one of a few words, each standing for a value of
// the member it sets.
template <typename T>
HostOption Choice(std::string_view name, std::string_view help, std::vector<std::pair<std::string, T>> words,
                  T HostOptions::*member) {
  // The form, such as "auto|raw", is also what HostOption::choices splits again. A word with
  // anything but small letters, digits and hyphens would make it give no choices at all.
  std::string form;
  for (const auto& [word, value] : words) form += (form.empty() ? "" : "|") + word;
  // words and member are captured by copy because the function outlives this call: it is kept in
  // the option list.
  return {name, Takes::Value, form, help, [words, member](const std::string& v, HostOptions& o) {
            for (const auto& [word, value] : words) {
              if (word != v) continue;
              o.*member = value;
              return true;
            }
            return false;
          }};
}

HostOption Flag(std::string_view name, std::string_view help, bool HostOptions::*member) {
  // The assignment yields true, so it both sets the member and reports success.
  return {name, Takes::Nothing, "", help, [member](const std::string&, HostOptions& o) { return o.*member = true; }};
}

// A tone setting within its range, a decimal number in any locale.
bool ToneValue(const std::string& text, double low, double high, double& out) {
  // The classic locale reads "1.5" with a point even where the user's locale writes a comma.
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0;
  in >> std::noskipws >> value;
  // With noskipws a leading space fails the read, and peek finds whatever follows the number, so
  // "2x" is refused. The range test is negated as a whole so that a NaN, for which both
  // comparisons are false, would be refused too.
  if (!in || in.peek() != std::char_traits<char>::eof() || !(value >= low && value <= high)) return false;
  out = value;
  return true;
}

HostOption Tone(std::string_view name, std::string form, std::string_view help, double low, double high,
                double PexloTone::*member, std::string values) {
  // The range checked and the words in values are given separately, so a change to one needs the
  // same change to the other.
  return {name, Takes::Value, std::move(form), help,
          [=](const std::string& v, HostOptions& o) { return ToneValue(v, low, high, o.tone.*member); },
          std::move(values)};
}

// A colour by name or as #RRGGBB or #RGB.
bool ParseColour(const std::string& text, unsigned char (&rgb)[3]) {
  // The names are matched exactly, in small letters, while hexadecimal digits may be in either
  // case. rgb is written only once the text has been accepted.
  static const std::map<std::string, uint32_t> names = {
      {"white", 0xFFFFFF}, {"black", 0x000000}, {"grey", 0x808080}, {"gray", 0x808080}};
  uint32_t colour = 0;
  if (auto named = names.find(text); named != names.end()) {
    colour = named->second;
  } else if ((text.size() == 7 || text.size() == 4) && text[0] == '#' &&
             text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
    // The digits were checked above, so stoul has a valid number to read and cannot throw; six
    // digits also fit 32 bits.
    colour = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
    // Doubles each digit of the short form: #F80 is 0xF80, whose digits become 0xFF0000, 0x8800
    // and 0, together 0xFF8800.
    if (text.size() == 4) colour = (colour & 0xF00) * 0x1100 | (colour & 0xF0) * 0x110 | (colour & 0xF) * 0x11;
  } else {
    return false;
  }
  // Shifts of 16, 8 and 0 put red, green and blue in that order; the cast keeps the low eight
  // bits.
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<unsigned char>(colour >> (16 - 8 * i));
  return true;
}

// --decode or --no-decode, of which the last given holds.
HostOption Decoding(std::string_view name, std::string_view help, bool decode) {
  return {name, Takes::Nothing, "", help, [decode](const std::string&, HostOptions& o) {
            // Both members are written each time: --decode followed by --no-decode leaves decode
            // false and noDecode true.
            o.decode = decode;
            o.noDecode = !decode;
            return true;
          }};
}

// A whole number within its range.
HostOption Count(std::string_view name, std::string form, std::string_view help, unsigned low, unsigned high,
                 unsigned HostOptions::*member) {
  // The limits serve both the check and the sentence of allowed values, so the two cannot drift
  // apart. A refused number leaves the member as it was.
  return {name, Takes::Value, std::move(form), help,
          [=](const std::string& v, HostOptions& o) {
            std::optional<unsigned> n = Number(v, low, high);
            if (n) o.*member = *n;
            return n.has_value();
          },
          "a whole number from " + std::to_string(low) + " to " + std::to_string(high)};
}

// A file or folder name, which may not be empty.
HostOption Path(std::string_view name, std::string form, std::string_view help, std::string HostOptions::*member) {
  // Only emptiness is checked here, not whether the path exists or can be opened.
  return {name, Takes::Value, std::move(form), help, [member](const std::string& v, HostOptions& o) {
            o.*member = v;
            return !v.empty();
          }};
}

// auto, each front-end, none.
std::vector<std::pair<std::string, std::string>> DisplayChoices() {
  // The names come from FrontendNames, so a front-end added there becomes a choice without a
  // change here.
  std::vector<std::pair<std::string, std::string>> words = {{"auto", "auto"}};
  for (std::string_view name : frontends::FrontendNames) words.emplace_back(name, name);
  words.emplace_back("none", "none");
  return words;
}

// The fields stand in the order name, takes, form, help, parse function and, where given, values.
// An option whose form is no plain list of words, such as "N", needs values if allowed() is to say
// anything about it. Help texts carry their own line breaks.
std::vector<HostOption> MakeList() {
  return {
      Flag("help", "this text", &HostOptions::help),
      Flag("version", "the host's version", &HostOptions::version),
      Flag("quiet", "no line for a picture not shown or not saved, and no\nprogress line", &HostOptions::quiet),
      Flag("verbose", "a line for every picture: its DOS name, shown or\nrefused, saved as which file",
           &HostOptions::verbose),
      Choice<std::string>("display", "where the screen is shown: auto picks a window on a\ndesktop, else the terminal, else nowhere",
                          DisplayChoices(), &HostOptions::display),
      {"scale", Takes::Value, "N", "window scale, 1 to 8 (default: the largest up to 2\nthat fits the desktop)",
       [](const std::string& v, HostOptions& o) {
         // Written out instead of using Count, which sets an unsigned member; here the number is
         // cast to int.
         auto n = Number(v, 1, 8);
         if (n) o.scale = static_cast<int>(*n);
         return n.has_value();
       },
       "a whole number from 1 to 8"},
      Choice<frontends::TerminalMode>(
          "terminal",
          "how the terminal draws: auto asks the terminal; the\nothers force greys in 24-bit, 256 or 16 colours,\nthe "
          "terminal's two colours, or a picture protocol",
          {{"auto", frontends::TerminalMode::Auto}, {"truecolor", frontends::TerminalMode::TrueColor},
           {"256", frontends::TerminalMode::Palette256}, {"16", frontends::TerminalMode::Palette16},
           {"symbols", frontends::TerminalMode::Symbols}, {"sixel", frontends::TerminalMode::Sixel},
           {"kitty", frontends::TerminalMode::Kitty}, {"iterm2", frontends::TerminalMode::Iterm2}},
          &HostOptions::terminal),
      Choice<MachineKind>("machine", "the machine emulated (default mobilegear)",
                          {{"mobilegear", MachineKind::MobileGear}, {"mobilegear-rom", MachineKind::MobileGearRom},
                           {"pc", MachineKind::Pc}, {"no-video-bios", MachineKind::NoVideoBios}},
                          &HostOptions::kind),
      {"battery-service", Takes::Value, "none|MAJOR.MINOR",
       "the resident battery service's version (default 1.1)",
       [](const std::string& v, HostOptions& o) { return ParseBattery(v, o.batteryVersion); },
       "none, or a version such as 1.1"},
      Choice<PowerChoice>("power", "the power source (default host: the host's mains adapter)",
                          {{"battery", PowerChoice::Battery}, {"external", PowerChoice::External},
                           {"host", PowerChoice::Host}},
                          &HostOptions::power),
      {"fault", Takes::Value, "getinfo:N|setspeed:N|setindicator:N|write:N|slowopen:N|farmem",
       "make the N-th call of a service function fail, or the\nN-th 256-byte write to a file opened for writing, or\n"
       "every far allocation; slowopen makes the N-th open of\na file take a second; repeatable",
       [](const std::string& v, HostOptions& o) { return ParseFault(v, o.faults); },
       "getinfo:N, setspeed:N, setindicator:N, write:N or slowopen:N with N from 1, or farmem"},
      Path("trace", "FILE", "append one line per machine event to FILE", &HostOptions::trace),
      {"keys", Takes::Value, "LIST",
       "keys typed, comma-separated; a+b typed together\n(up down left right esc space enter tab backspace\n"
       "a-z 0-9 0xNNNN); once used up, every wait gets\nSpace unless a keyboard is live",
       [](const std::string& v, HostOptions& o) {
         // The name left in bad goes no further: the caller learns only that the value was
         // refused. An accepted list replaces the keys of an earlier --keys, unlike --fault, which
         // adds.
         std::string bad;
         auto keys = ParseKeyList(v, bad);
         if (keys) o.keys = std::move(*keys);
         return keys.has_value();
       },
       "key names joined by , and +: up down left right esc space enter tab backspace, a-z, 0-9 or 0xNNNN"},
      Path("snapshot", "FILE.png", "the shown screen at the end of the run, as a PNG", &HostOptions::snapshot),
      Path("frames", "DIR", "the shown screen at every key wait, DIR/frame-0001.png ...", &HostOptions::frames),
      Path("contact-sheet", "FILE.png",
           "every picture shown, as the program left it, four\nacross with its name, on one PNG at the end",
           &HostOptions::contactSheet),
      Choice<CodePage>("codepage", "auto: UTF-8 text and names in a UTF-8 locale;\nraw: code page 932 bytes unchanged",
                       {{"auto", CodePage::Auto}, {"raw", CodePage::Raw}}, &HostOptions::codepage),
      Path("drive-c", "DIR", "the folder behind drive C: (default: the current one)", &HostOptions::driveC),
      Path("output-dir", "DIR",
           "write every MGG file into DIR (made if need be), under\nthe name it would have beside its picture",
           &HostOptions::outputDir),
      Count("jobs", "N",
            "run the pictures of a headless run in N processes\nat once, with the output, files and status of one\n"
            "(default: one a core, 128 pictures each at least)",
            1, 1024, &HostOptions::jobs),
      Path("screen-init", "FILE", "65,536 bytes loaded into screen memory before the run", &HostOptions::screenInit),
      Path("screen-dump", "FILE", "the whole screen memory written out after the run", &HostOptions::screenDump),
      Decoding("decode",
               "show every picture the handheld does not show: the\nBMP files it refuses too, made into the BMP files it\n"
               "shows, at their own size",
               true),
      Decoding("no-decode", "make no picture: a JPEG, PNG, GIF, ... gets the\nhandheld's own refusal, as any file that is no BMP",
               false),
      {"fit", Takes::MaybeValue, "inside|fill",
       "scale every picture, BMPs too, down to the screen,\nkeeping its proportions (fill: cover the screen,\n"
       "cropping the rest); implies --decode",
       [](const std::string& v, HostOptions& o) {
         // The value may be left out, so an empty one means inside. Only o.fit is set here;
         // o.decode stays as it was.
         if (v.empty() || v == "inside") {
           o.fit = Fit::Inside;
         } else if (v == "fill") {
           o.fit = Fit::Fill;
         } else {
           return false;
         }
         return true;
       }},
      Count("decode-time", "SECONDS", "CPU time a picture may take to decode (default 10)", 1, 3600,
            &HostOptions::decodeSeconds),
      Count("decode-memory", "MB", "memory the pictures decoded at once may take, 64 or\nmore (default 512)", 64,
            1u << 20, &HostOptions::decodeMegabytes),
      {"tone", Takes::Value, "auto|none",
       "stretch each decoded picture's levels from its 0.5th\nto its 99.5th percentile of lightness",
       [](const std::string& v, HostOptions& o) {
         // The word is checked first, so a refused one does not switch autoLevels off. A later
         // "none" undoes an earlier "auto".
         if (v != "auto" && v != "none") return false;
         o.tone.autoLevels = v == "auto";
         return true;
       }},
      Tone("gamma", "G", "0.1 to 10; above 1 lightens the middle greys", PexloGammaLeast, PexloGammaMost,
           &PexloTone::gamma, "a number from 0.1 to 10"),
      Tone("contrast", "C", "-20 to 20: sigmoidal, steeper (C > 0) or flatter", -PexloContrastMost, PexloContrastMost,
           &PexloTone::contrast, "a number from -20 to 20"),
      Tone("brightness", "B",
           "-100 to 100: B % of the range added; these four\napply to the pictures decoded or fitted "
           "(default:\nnone)",
           -PexloBrightnessMost, PexloBrightnessMost, &PexloTone::brightness, "a number from -100 to 100"),
      {"background", Takes::Value, "COLOUR",
       "what transparency lies on: white (default), black,\ngrey, #RRGGBB or #RGB",
       [](const std::string& v, HostOptions& o) { return ParseColour(v, o.tone.background); },
       "white, black, grey, #RRGGBB or #RGB"},
  };
}

}  // namespace

// Splits the form at its bars, but only when it is a list of literal words: "auto|raw" gives both
// words, while "none|MAJOR.MINOR" gives nothing, since capitals and the point mark a placeholder.
std::vector<std::string> HostOption::choices() const {
  std::vector<std::string> words;
  size_t start = 0;
  // The <= lets an empty form, or one ending in a bar, yield an empty word, which is refused
  // below.
  while (start <= form.size()) {
    size_t bar = form.find('|', start);
    std::string word = form.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (word.empty() || word.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos)
      return {};
    words.push_back(word);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // A single word is no choice, so it gives an empty list as well.
  return words.size() > 1 ? words : std::vector<std::string>{};
}

// An explicit values text wins over the form. Otherwise the choices are joined with commas and a
// last "or": "battery, external or host". With neither, the text is empty.
std::string HostOption::allowed() const {
  if (!values.empty()) return values;
  std::vector<std::string> words = choices();
  std::string text;
  for (size_t i = 0; i < words.size(); ++i)
    text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  return text;
}

// Built at the first call and kept until the process ends, so the pointers FindHostOption hands
// out into it stay valid.
const std::vector<HostOption>& HostOptionList() {
  static const std::vector<HostOption> list = MakeList();
  return list;
}

// The name must match exactly and come without its leading dashes, as the list holds it; null
// means there is no such option.
const HostOption* FindHostOption(std::string_view name) {
  for (const HostOption& option : HostOptionList())
    if (option.name == name) return &option;
  return nullptr;
}

// These entries have no parse function: a letter and its help text are all that is kept here.
const std::vector<ProgramOption>& ProgramOptionList() {
  static const std::vector<ProgramOption> list = {
      {'k', "wait for a key after each picture; Esc there ends the run"},
      {'z', "do not buffer or scroll pictures taller than the screen"},
      {'r', "leave the last picture on the screen at the end"},
      {'w', "repeat a picture smaller than the screen across it (wallpaper)"},
      {'s', "save the screen after each BMP picture as an MGG file beside it"},
      {'b', "on battery, work at the faster CPU speed"},
      {'d', "print diagnostics"},
  };
  return list;
}

}  // namespace host
