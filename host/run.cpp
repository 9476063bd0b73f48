#include "host/run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/main_entry.h"
#include "driver/program_state.h"
#include "host/frontend_loader.h"
#include "host/codepage.h"
#include "host/decode_ahead.h"
#include "host/decode_processes.h"
#include "host/host_options.h"
#include "host/host_outputs.h"
#include "host/host_power.h"
#include "host/messages.h"
#include "host/outcomes.h"
#include "host/picture_names.h"
#include "host/png_output.h"
#include "host/signals.h"
#include "machine/codepage.h"
#include "machine/machine.h"
#include "platform/door.h"

namespace host {

namespace {

// A bad command line or setting: one line on standard error, status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::function<bool()> PowerSource(PowerChoice choice) {
  switch (choice) {
    case PowerChoice::Battery: return [] { return false; };
    case PowerChoice::External: return [] { return true; };
    case PowerChoice::Host: break;
  }
  return HostPowerSource();
}

// Argument 0 and the program's options in code page 932.
std::vector<std::string> ProgramArguments(const HostOptions& options, bool utf8) {
  std::vector<std::string> args = options.programArgs;
  if (!utf8) return args;
  for (size_t i = 0; i < args.size(); ++i) {
    std::optional<std::string> converted = ToCp932(args[i]);
    if (converted) {
      args[i] = *converted;
    } else if (i == 0) {
      args[i] = machine::Utf8ToCp932Lossy(args[i]);
    } else {
      throw UsageError("pexlo: argument cannot be written in code page 932: " + args[i]);
    }
  }
  return args;
}

// The picture arguments as the program is to read them, worked out before
// the first run, as a shell expands a glob before its loop.
std::vector<std::string> PictureArguments(const HostOptions& options, const machine::DosFiles& files, bool utf8) {
  PictureNames names(files, options.driveC, utf8);
  machine::FolderNames::Pass pass = files.pass();  // one look at each folder for them all
  std::vector<std::string> pictures;
  pictures.reserve(options.pictures.size());
  for (const std::string& picture : options.pictures) {
    std::optional<std::string> name = names.programName(picture);
    if (!name) throw UsageError("pexlo: argument cannot be written in code page 932: " + picture);
    pictures.push_back(*name);
  }
  return pictures;
}

machine::MachineConfig ConfigOf(const HostOptions& options, bool utf8) {
  std::error_code ec;
  if (!std::filesystem::is_directory(options.driveC, ec))
    throw UsageError("pexlo: --drive-c is not a folder: " + options.driveC);
  machine::MachineConfig config;
  config.kind = options.kind;
  config.batteryVersion = options.batteryVersion;
  config.externalPower = PowerSource(options.power);
  config.faults = options.faults;
  config.driveC = options.driveC;
  config.utf8HostNames = utf8;
  return config;
}

void LoadScreen(const std::string& path, machine::ScreenBytes& screen) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes(screen.size() + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(screen.size()))
    throw UsageError("pexlo: --screen-init needs a file of 65536 bytes: " + path);
  std::copy_n(bytes.begin(), screen.size(), screen.begin());
}

void DumpScreen(const std::string& path, const machine::ScreenBytes& screen, HostOutputs& outputs) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(screen.data()), static_cast<std::streamsize>(screen.size()));
  out.close();
  if (!out) outputs.failed(path, "the screen dump cannot be written");
}

// The host's outputs that cannot be written stop the run before it starts.
void CheckOutputs(const HostOptions& options) {
  for (const auto& [path, what] : {std::pair{options.snapshot, "--snapshot"}, {options.screenDump, "--screen-dump"},
                                   {options.contactSheet, "--contact-sheet"}}) {
    if (path.empty()) continue;
    std::string reason = CannotWrite(path);
    if (!reason.empty()) throw UsageError("pexlo: " + path + ": cannot write the " + what + " file: " + reason);
  }
  if (options.frames.empty()) return;
  std::string reason = CannotWriteFrames(options.frames);
  if (!reason.empty()) throw UsageError("pexlo: " + options.frames + ": cannot write the --frames pictures: " + reason);
}

// The program's console; while `holder` owns the terminal, what the program
// prints is held for standard output and shown by the holder meanwhile.
struct HeldConsole {
  HeldConsole(bool utf8, bool visible)
      : out(utf8, visible), shown(utf8, true, [this](std::string_view text) { holder->programText(text); }) {}
  void write(std::string_view bytes) {
    if (holder) {
      held.append(bytes);
      shown(bytes);
    } else {
      out(bytes);
    }
  }
  void release() {
    holder = nullptr;
    if (!held.empty()) out(held);
    held.clear();
  }
  ConsoleOutput out;
  ConsoleOutput shown;
  frontends::Frontend* holder = nullptr;
  std::string held;
};

// Whether a program option is given, read as the program reads its options:
// the first letter after "-", either case, up to the first argument not
// beginning with "-".
bool HasProgramOption(const std::vector<std::string>& args, char letter) {
  for (size_t i = 1; i < args.size() && !args[i].empty() && args[i][0] == '-'; ++i)
    if (args[i].size() > 1 && (args[i][1] == letter || args[i][1] == letter - 'a' + 'A')) return true;
  return false;
}

// The program once per picture argument, on the one machine, as a DOS batch
// file's loop would run it; Esc ends the loop.
void RunPictures(machine::Machine& handheld, const std::vector<std::string>& args,
                 const std::vector<std::string>& pictures, const HostOptions& options, Outcomes& outcomes) {
  if (pictures.empty()) {
    if (args.size() < 2) return RunProgram(handheld, args);  // the usage text
    outcomes.beginRun("");
    RunProgram(handheld, args);
    return outcomes.endRun();
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    std::vector<std::string> run = args;
    run.push_back(pictures[i]);
    handheld.setRunPlace(static_cast<unsigned>(i + 1), static_cast<unsigned>(pictures.size()));
    outcomes.beginRun(options.pictures[i]);
    RunProgram(handheld, run);
    outcomes.endRun();
    if (outcomes.endedByEsc()) break;
  }
}

// The maker, noting for the run's outcomes what it did with each picture.
machine::PictureMaker Noted(machine::PictureMaker make, MadeNote& made) {
  return [make = std::move(make), &made](const std::filesystem::path& hostPath) {
    machine::MadePicture picture = make(hostPath);
    made = {true, picture.kind, picture.reason};
    return picture;
  };
}

int Run(const HostOptions& options, machine::PictureMaker maker) {
  bool utf8 = options.codepage == CodePage::Auto && LocaleIsUtf8();
  HostMessages messages(isatty(STDERR_FILENO) == 1, utf8);
  HostOutputs outputs(messages);
  std::vector<std::string> args = ProgramArguments(options, utf8);
  machine::MachineConfig config = ConfigOf(options, utf8);
  CheckOutputs(options);
  MadeNote made;
  std::unique_ptr<DecodeAhead> ahead;  // the pictures the run will open, made on several cores
  if (maker) {
    config.pictureMaker = Noted(std::move(maker), made);
  } else if (options.decode || options.fit != Fit::None) {
    std::string why;
    std::optional<MakerFactory> makers =
        StartDecoder({options.fit, options.decodeSeconds, options.decodeMegabytes, options.tone}, why);
    if (!makers) throw UsageError("pexlo: cannot load the decoder: " + why);
    ahead = std::make_unique<DecodeAhead>(std::move(*makers),
                                          AheadLimitsFor(options.fit, uint64_t{options.decodeMegabytes} << 20));
    config.pictureMaker = Noted([&ahead](const std::filesystem::path& hostPath) { return ahead->take(hostPath); }, made);
  }
  machine::Trace trace;
  if (!options.trace.empty()) {
    try {
      trace = machine::Trace(TraceFile(options.trace, outputs));
    } catch (const std::runtime_error&) {
      throw UsageError("pexlo: cannot open the trace file " + options.trace);
    }
  }
  // While a front-end draws over the terminal, the program's messages wait
  // and are written once the terminal is put back.
  auto console = std::make_shared<HeldConsole>(utf8, isatty(STDOUT_FILENO) == 1);
  machine::Machine handheld(std::move(config), trace,
                            machine::Console([console](std::string_view bytes) { console->write(bytes); }));
  if (!options.screenInit.empty()) LoadScreen(options.screenInit, handheld.screen());
  std::vector<std::string> pictures = PictureArguments(options, handheld.files(), utf8);
  handheld.keyboard().setScript(options.keys);
  std::string why;
  // The usage text alone shows nothing: an automatic choice loads no front-end for it.
  bool usageOnly = pictures.empty() && args.size() < 2;
  Display shown = usageOnly && options.display == Display::Auto ? Display::None : options.display;
  std::unique_ptr<frontends::Frontend> frontend =
      LoadFrontend(shown, handheld, {options.scale, options.terminal}, why);
  if (!frontend && (options.display == Display::Window || options.display == Display::Terminal))
    throw UsageError("pexlo: cannot open the display: " + why);
  SignalGuard signals(handheld);  // after the front-end, whose own handlers it runs
  handheld.keyboard().setLive(frontend.get());
  handheld.setWatcher(frontend.get());
  if (frontend && frontend->ownsTerminal()) console->holder = frontend.get();
  if (console->holder) messages.hold();
  PngOutput pngs(handheld.screen(), outputs, {options.snapshot, options.frames, options.contactSheet});
  if (!options.frames.empty()) handheld.keyboard().setWaitHook(pngs.frameHook());
  handheld.keyboard().setReadHook(pngs.keyHook());

  Outcomes outcomes(handheld, messages, {HasProgramOption(args, 's'), options.quiet, options.verbose, utf8,
                                         handheld.config().pictureMaker ? &made : nullptr, pngs.sheet()});
  handheld.setFileEvents(&outcomes);
  if (ahead) ahead->foresee(ForeseenPictures(handheld, pictures));
  RunPictures(handheld, args, pictures, options, outcomes);
  if (ahead) ahead->stop();  // what the program did not open costs nothing further
  handheld.setFileEvents(nullptr);
  if (frontend && HasProgramOption(args, 'r')) frontend->linger();  // -r: the last picture stands
  handheld.setWatcher(nullptr);
  handheld.keyboard().setLive(nullptr);
  frontend.reset();
  console->release();
  messages.release();

  pngs.writeAtEnd();
  if (!options.screenDump.empty()) DumpScreen(options.screenDump, handheld.screen(), outputs);
  if (outputs.anyFailed()) return 2;
  return outcomes.failed() ? 1 : 0;
}

}  // namespace

void RunProgram(machine::Machine& handheld, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  platform::Serve(&handheld);
  ResetProgramState();
  PexloMain(static_cast<int>(args.size()), argv.data());
  platform::Serve(nullptr);
}

int RunHost(int argc, char** argv, machine::PictureMaker maker) {
  ParsedCommandLine parsed = ParseHostCommandLine(std::vector<std::string>(argv, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << parsed.error << "\n";
    return 2;
  }
  if (parsed.options.help) {
    std::cout << HostHelpText();
    return 0;
  }
  if (parsed.options.version) {
    std::cout << "pexlo 1.2 on an emulated handheld\n";
    return 0;
  }
  try {
    return Run(parsed.options, std::move(maker));
  } catch (const UsageError& error) {
    std::cerr << error.what() << "\n";
    return 2;
  }
}

}  // namespace host
