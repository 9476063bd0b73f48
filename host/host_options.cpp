/*
 * Sorts the command line in one pass into host options, program options and pictures, and writes
 * the help. ParseHostCommandLine sends each leading -- argument through ApplyHostOption, which
 * finds it in the option table and lets the entry's own set store the value. Errors travel as
 * strings, where empty means success, and the first one ends the parse. Conflicts between options
 * are checked after the loop, so their order on the line does not matter. programArgs begins with
 * argument 0, which is why later scans start at 1.
 */
#include "host/host_options.h"

#include <algorithm>

#include "host/nearest_word.h"
#include "host/option_list.h"

namespace host {

namespace {

constexpr const char* SeeHelp = "pexlo --help lists the options";

// " (VALUES)" or "; did you mean WORD? (VALUES)" for a word that is none of them.
std::string Hint(const std::string& word, const std::vector<std::string>& candidates, const std::string& values) {
  std::optional<std::string> near = NearestWord(word, candidates);
  return (near ? "; did you mean " + *near + "?" : "") + (values.empty() ? "" : " (" + values + ")");
}

// Quotes the argument as typed but compares the bare name: for --scal=2 the nearest word is sought
// for scal.
std::string UnknownOption(const std::string& arg, const std::string& name) {
  std::vector<std::string> names;
  for (const HostOption& option : HostOptionList()) names.push_back(std::string(option.name));
  std::optional<std::string> near = NearestWord(name, names);
  return "pexlo: unknown option " + arg + (near ? "; did you mean --" + *near + "?" : "") + " (" + SeeHelp + ")";
}

// One host option; returns an error line, or an empty string.
std::string ApplyHostOption(const std::string& arg, HostOptions& options) {
  size_t equals = arg.find('=');
  // For --scale=2 the = is at 7, so five characters from 2 give scale; without = the rest of the
  // argument is the name.
  std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  const HostOption* option = FindHostOption(name);
  if (!option) return UnknownOption(arg, name);
  using Takes = HostOption::Takes;
  if (equals == std::string::npos) {
    if (option->takes == Takes::Value)
      return "pexlo: option --" + name + " needs a value (" +
             (option->allowed().empty() ? option->form : option->allowed()) + ")";
    // An option given bare, whether it takes no value or may take one, is set with an empty
    // string.
    option->set("", options);
    return "";
  }
  // Even an empty value, as in --name=, is refused here, since the = alone brings the parse this
  // far.
  if (option->takes == Takes::Nothing) return "pexlo: option --" + name + " takes no value";
  std::string value = arg.substr(equals + 1);
  if (!option->set(value, options))
    return "pexlo: bad value for --" + name + ": " + value + Hint(value, option->choices(), option->allowed());
  return "";
}

bool IsProgramLetter(char letter) {
  const std::vector<ProgramOption>& list = ProgramOptionList();
  return std::any_of(list.begin(), list.end(), [letter](const ProgramOption& o) { return o.letter == letter; });
}

// The letter the program reads of one of its options: the first after "-",
// in either case; none for an option without one.
std::optional<char> ProgramLetter(const std::string& arg) {
  if (arg.size() < 2) return std::nullopt;
  // Plain ASCII arithmetic, independent of the locale: -S gives 18 + 'a', which is s.
  return arg[1] >= 'A' && arg[1] <= 'Z' ? static_cast<char>(arg[1] - 'A' + 'a') : arg[1];
}

// A line for a program option whose letters the program passes over.
std::optional<std::string> ProgramOptionWarning(const std::string& arg) {
  std::optional<char> letter = ProgramLetter(arg);
  if (!letter) return "pexlo: " + arg + ": an option without a letter, which the program passes over";
  if (!IsProgramLetter(*letter))
    return "pexlo: " + arg + ": the program has no option -" + arg.substr(1, 1) + " and passes over it (" +
           SeeHelp + ")";
  if (arg.size() > 2)
    return "pexlo: " + arg + ": the program reads only the letter after -, as -" + arg.substr(1, 1) +
           ", and passes over the rest";
  return std::nullopt;
}

// Whether a tone option was given.
bool Toned(const PexloTone& tone) {
  // Compares values, not what was typed: a tone option given its neutral value counts as none.
  const PexloTone none = PexloNoTone;
  return tone.autoLevels != none.autoLevels || tone.gamma != none.gamma || tone.contrast != none.contrast ||
         tone.brightness != none.brightness || !std::equal(tone.background, tone.background + 3, none.background);
}

// -h, -help and -V alone are the habits of other tools, no options of the program's.
void TakeLoneHabit(HostOptions& options) {
  // Size 2 is argument 0 and one option; beside a picture or a second option, -h stays a program
  // option.
  if (!options.pictures.empty() || !options.heldPictures.empty() || options.programArgs.size() != 2) return;
  const std::string& arg = options.programArgs[1];
  if (arg == "-h" || arg == "-help") options.help = true;
  if (arg == "-V" || arg == "-version") options.version = true;
}

}  // namespace

// The order of the tests settles each argument's kind. In pexlo --no-decode -- -s a.bmp,
// --no-decode is applied, the lone -- sets hostDone, -s joins programArgs and a.bmp becomes the
// first picture; after that another argument starting with - is an error. On an error the options
// are only partly filled, so callers must look at error first.
ParsedCommandLine ParseHostCommandLine(const std::vector<std::string>& args, std::span<char* const> held) {
  ParsedCommandLine parsed;
  HostOptions& options = parsed.options;
  options.programArgs.push_back(args.empty() ? "pexlo" : args[0]);
  bool hostDone = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool option = !IsPictureArgument(arg);
    if (!options.pictures.empty()) {
      // Nothing reads an option after a picture: say so rather than drop it.
      if (option) {
        parsed.error = "pexlo: " + arg + ": options go before the first picture";
        return parsed;
      }
      options.pictures.push_back(arg);
    } else if (!hostDone && arg == "--") {
      // Taken once: a second -- goes to the program as one of its options.
      hostDone = true;
    } else if (!hostDone && arg.rfind("--", 0) == 0) {
      parsed.error = ApplyHostOption(arg, options);
      if (!parsed.error.empty()) return parsed;
    } else if (option) {
      options.programArgs.push_back(arg);
    } else {
      options.pictures.push_back(arg);
    }
  }
  // These are checked but not copied, so the strings behind held must outlive the options.
  for (const char* arg : held) {
    if (!IsPictureArgument(arg)) {
      parsed.error = "pexlo: " + std::string(arg) + ": options go before the first picture";
      return parsed;
    }
  }
  options.heldPictures = held;
  if (options.noDecode && (options.fit != Fit::None || Toned(options.tone))) {
    parsed.error = options.fit != Fit::None
                       ? "pexlo: --no-decode and --fit cannot go together: --fit makes every picture"
                       : "pexlo: --no-decode and a tone cannot go together: a tone applies to decoded pictures";
    return parsed;
  }
  TakeLoneHabit(options);
  // Leaves before the warnings, so a lone -h is not also warned about as a program option.
  if (options.help || options.version) return parsed;
  for (size_t i = 1; i < options.programArgs.size(); ++i)
    if (std::optional<std::string> warning = ProgramOptionWarning(options.programArgs[i]))
      parsed.warnings.push_back(*warning);
  return parsed;
}

bool HasProgramOption(const HostOptions& options, char letter) {
  const std::vector<std::string>& args = options.programArgs;
  // ProgramLetter lowers the case, so -S matches 's' but a capital passed as letter never matches;
  // min keeps the start in range when programArgs is empty.
  return std::any_of(args.begin() + std::min<size_t>(1, args.size()), args.end(),
                     [letter](const std::string& arg) { return ProgramLetter(arg) == letter; });
}

namespace {

constexpr size_t HelpColumn = 25;

// "  --name=FORM" and the help's lines beside and below it.
std::string HelpEntry(const HostOption& option) {
  std::string head = "  --" + std::string(option.name);
  if (option.takes == HostOption::Takes::Value) head += "=" + option.form;
  if (option.takes == HostOption::Takes::MaybeValue) head += "[=" + option.form + "]";
  std::string text;
  size_t start = 0;
  bool first = true;
  // The head is written with the first help line, so an option needs help text to appear at all.
  while (start < option.help.size()) {
    size_t end = option.help.find('\n', start);
    if (end == std::string_view::npos) end = option.help.size();
    std::string line(option.help.substr(start, end - start));
    // A head of up to 23 characters shares its line with the help, leaving at least two spaces;
    // one of 24 stands on a line of its own.
    if (first && head.size() + 1 < HelpColumn) {
      text += head + std::string(HelpColumn - head.size(), ' ') + line + "\n";
    } else {
      if (first) text += head + "\n";
      text += std::string(HelpColumn, ' ') + line + "\n";
    }
    first = false;
    start = end + 1;
  }
  return text;
}

}  // namespace

std::string HostHelpText() {
  std::string text = R"(usage: pexlo [HOST OPTIONS] [PROGRAM OPTIONS] [PICTURE...]

Shows pictures as the handheld's 640 x 240 screen of four greys shows them,
on an emulated handheld: BMP and MGG files as the handheld reads them, and
JPEG, PNG, GIF, WebP, TIFF, HEIF and other pictures fitted to the screen.

PICTURE is a file, a folder (the pictures in it) or a pattern with * and ?,
anywhere; without an extension, .bmp. Several pictures are shown one after
another; Esc ends them all.

Program options (each an argument of its own, before the picture):
)";
  for (const ProgramOption& option : ProgramOptionList())
    text += "  -" + std::string(1, option.letter) + "   " + std::string(option.help) + "\n";
  text += "\nHost options (before the picture; a lone -- ends them):\n";
  for (const HostOption& option : HostOptionList()) text += HelpEntry(option);
  text += R"(
Exit status: 0 every picture shown (and saved with -s); 1 no file matched,
a picture refused or not saved, or two pictures saved as one MGG file;
2 a bad option or a host output that cannot be written.
)";
  return text;
}

}  // namespace host
