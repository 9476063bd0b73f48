#include "host/run.h"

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
#include "host/decoder_loader.h"
#include "host/host_options.h"
#include "host/host_power.h"
#include "host/png_image.h"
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
    default: return HostOnExternalPower;
  }
}

// The program's arguments in code page 932.
std::vector<std::string> ProgramArguments(const HostOptions& options, bool utf8) {
  std::vector<std::string> args = options.programArgs;
  if (!utf8) return args;
  for (size_t i = 0; i < args.size(); ++i) {
    std::optional<std::string> converted = machine::Utf8ToCp932(args[i]);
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

void DumpScreen(const std::string& path, const machine::ScreenBytes& screen) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(screen.data()), static_cast<std::streamsize>(screen.size()));
  if (!out) std::cerr << "pexlo: cannot write " << path << "\n";
}

void WritePng(const std::string& path, const machine::ScreenBytes& screen) {
  std::string reason;
  if (!WriteScreenPng(path, screen, reason)) std::cerr << "pexlo: " << reason << "\n";
}

// Writes the shown screen each time the program starts waiting for a key.
std::function<void()> FrameWriter(const std::string& folder, const machine::ScreenBytes& screen) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto count = std::make_shared<unsigned>(0);
  return [folder, &screen, count] {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04u.png", ++*count);
    WritePng((std::filesystem::path(folder) / name).string(), screen);
  };
}

struct HeldConsole {
  explicit HeldConsole(bool utf8) : out(utf8) {}
  void write(std::string_view bytes) {
    if (hold) {
      held.append(bytes);
    } else {
      out(bytes);
    }
  }
  void release() {
    hold = false;
    if (!held.empty()) out(held);
    held.clear();
  }
  ConsoleOutput out;
  bool hold = false;
  std::string held;
};

frontends::Choice ChoiceOf(Display display) {
  switch (display) {
    case Display::None: return frontends::Choice::None;
    case Display::Window: return frontends::Choice::Window;
    case Display::Terminal: return frontends::Choice::Terminal;
    default: return frontends::Choice::Auto;
  }
}

// Whether the program is asked to leave its last picture standing (-r among
// its options, which end at the first argument not beginning with "-").
bool LeavesPictureStanding(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size() && !args[i].empty() && args[i][0] == '-'; ++i)
    if (args[i].size() > 1 && (args[i][1] == 'r' || args[i][1] == 'R')) return true;
  return false;
}

int Run(const HostOptions& options) {
  bool utf8 = options.codepage == CodePage::Auto && LocaleIsUtf8();
  std::vector<std::string> args = ProgramArguments(options, utf8);
  machine::MachineConfig config = ConfigOf(options, utf8);
  if (options.decode || options.fit != Fit::None) {
    std::string why;
    std::optional<machine::PictureMaker> maker = LoadPictureMaker(options.fit, why);
    if (!maker) throw UsageError("pexlo: cannot load the decoder: " + why);
    config.pictureMaker = std::move(*maker);
  }
  machine::Trace trace;
  if (!options.trace.empty()) {
    try {
      trace = machine::Trace(machine::AppendToFile(options.trace));
    } catch (const std::runtime_error&) {
      throw UsageError("pexlo: cannot open the trace file " + options.trace);
    }
  }
  // While a front-end draws over the terminal, the program's messages wait
  // and are written once the terminal is put back.
  auto console = std::make_shared<HeldConsole>(utf8);
  machine::Machine handheld(std::move(config), trace,
                            machine::Console([console](std::string_view bytes) { console->write(bytes); }));
  if (!options.screenInit.empty()) LoadScreen(options.screenInit, handheld.screen());
  handheld.keyboard().setScript(options.keys);
  std::string why;
  std::unique_ptr<frontends::Frontend> frontend = LoadFrontend(ChoiceOf(options.display), handheld, options.scale, why);
  if (!frontend && (options.display == Display::Window || options.display == Display::Terminal))
    throw UsageError("pexlo: cannot open the display: " + why);
  handheld.keyboard().setLive(frontend.get());
  handheld.setWatcher(frontend.get());
  console->hold = frontend && frontend->ownsTerminal();
  if (!options.frames.empty()) handheld.keyboard().setWaitHook(FrameWriter(options.frames, handheld.screen()));

  RunProgram(handheld, args);
  if (frontend && LeavesPictureStanding(args)) frontend->linger();
  handheld.setWatcher(nullptr);
  handheld.keyboard().setLive(nullptr);
  frontend.reset();
  console->release();

  if (!options.snapshot.empty()) WritePng(options.snapshot, handheld.screen());
  if (!options.screenDump.empty()) DumpScreen(options.screenDump, handheld.screen());
  return 0;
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

int RunHost(int argc, char** argv) {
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
    return Run(parsed.options);
  } catch (const UsageError& error) {
    std::cerr << error.what() << "\n";
    return 2;
  }
}

}  // namespace host
