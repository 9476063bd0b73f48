#include "host/run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/main_entry.h"
#include "driver/program_state.h"
#include "host/frontend_loader.h"
#include "host/codepage.h"
#include "host/decoding.h"
#include "host/host_options.h"
#include "host/host_outputs.h"
#include "host/host_power.h"
#include "host/messages.h"
#include "host/parallel_runs.h"
#include "host/picture_places.h"
#include "host/png_output.h"
#include "host/progress.h"
#include "host/runs_worker.h"
#include "host/signals.h"
#include "host/watch/outcomes.h"
#include "host/watch/shown_picture.h"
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

// The runs of the picture arguments, worked out before the first run, as a
// shell expands a glob before its loop; each argument is taken from the
// options as it is planned.
PictureRuns PlanRuns(HostOptions& options, machine::Machine& handheld, bool utf8, const Decoding& decoding) {
  PicturePlaces places(handheld.files(), handheld.search(), options.driveC, utf8,
                       [&decoding](const std::filesystem::path& file, std::string_view dosName) {
                         return decoding.shows(file, dosName);
                       });
  machine::FolderNames::Pass pass = handheld.files().pass();  // one look at each folder for them all
  PictureRuns runs(options.heldPictures);
  auto plan = [&](const std::string& picture) {
    if (!places.runsOf(picture, runs)) throw UsageError("pexlo: argument cannot be written in code page 932: " + picture);
  };
  for (; !options.pictures.empty(); options.pictures.pop_front()) plan(options.pictures.front());
  for (size_t i = 0; i < options.heldPictures.size(); ++i) {
    runs.planFrom(i);
    plan(options.heldPictures[i]);
  }
  runs.shrink_to_fit();
  return runs;
}

// The folder the MGG files are written into, made when it is missing.
void MakeOutputFolder(const std::string& folder) {
  std::error_code ec;
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
    throw UsageError("pexlo: " + folder + ": --output-dir names a file, not a folder");
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec))
    throw UsageError("pexlo: " + folder + ": cannot make the --output-dir folder" + (ec ? ": " + ec.message() : ""));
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
  config.outputFolder = options.outputDir;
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
  Frontend* holder = nullptr;
  std::string held;
};

// The program once per run, on the one machine, as a DOS batch file's loop
// would run it; Esc ends the loop. The runs are places first + 1 on of total.
void RunPictures(machine::Machine& handheld, const std::vector<std::string>& args,
                 const PictureRuns& runs, Outcomes& outcomes, ShownPictureWatch& shown, size_t first = 0,
                 size_t total = 0) {
  if (runs.empty()) {
    if (args.size() < 2) return RunProgram(handheld, args);  // the usage text
    outcomes.beginRun("");
    RunProgram(handheld, args);
    return outcomes.endRun();
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    PictureRun picture = runs[i];
    if (!picture.problem.empty()) {
      outcomes.failArgument(picture.problem);
      continue;
    }
    std::vector<std::string> run = args;
    run.push_back(picture.programName);
    handheld.setDriveC(picture.driveC);
    shown.setRunPlace(static_cast<unsigned>(first + i + 1), static_cast<unsigned>(total ? total : runs.size()));
    outcomes.beginRun(picture.argument);
    RunProgram(handheld, run);
    outcomes.endRun();
    if (outcomes.endedByEsc()) break;
  }
}

// The maker, noting for the run's outcomes what it did with each picture.
PictureMaker Noted(PictureMaker make, MadeNote& made) {
  return [make = std::move(make), &made](const std::filesystem::path& hostPath, int fd, std::string_view head) {
    machine::MadePicture picture = make(hostPath, fd, head);
    made = {true, picture.kind, picture.reason, {}};
    return picture;
  };
}

// How this process was started: the command line before its pictures, and
// the worker it is when a host started it as one.
struct Launch {
  std::vector<std::string> optionArgs;
  std::optional<RunsWorker> worker;
};

int Run(HostOptions options, Embedding embedding, const Launch& launch) {
  const RunsWorker* worker = launch.worker ? &*launch.worker : nullptr;
  bool utf8Locale = LocaleIsUtf8();
  bool utf8 = options.codepage == CodePage::Auto && utf8Locale;
  bool errorTerminal = worker ? worker->errorTerminal() : isatty(STDERR_FILENO) == 1;
  bool outputTerminal = worker ? worker->outputTerminal() : isatty(STDOUT_FILENO) == 1;
  HostMessages messages(errorTerminal, utf8);
  Progress progress(errorTerminal && !options.quiet && !worker);
  messages.setProgress(&progress);
  HostOutputs outputs(messages);
  std::vector<std::string> args = ProgramArguments(options, utf8);
  machine::MachineConfig config = ConfigOf(options, utf8);
  CheckOutputs(options);
  bool saving = HasProgramOption(options, 's');
  if (saving && !options.outputDir.empty()) MakeOutputFolder(options.outputDir);
  Decoding decoding(options, HasProgramOption(options, 'w'));
  // The embedder's maker and front-end live in this process alone.
  bool embedded = embedding.maker || embedding.openFrontend;
  MadeNote made;  // of the embedder's maker
  MadeNote* note = embedding.maker ? &made : decoding.note();
  if (embedding.maker) {
    config.fileMaker = MakerOfPictures(Noted(std::move(embedding.maker), made));
  } else {
    if (decoding.makes() == Decoding::Makes::Everything)
      if (std::optional<std::string> why = decoding.loadNow()) throw UsageError("pexlo: " + *why);
    config.fileMaker = MakerOfPictures(decoding.maker());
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
  auto console = std::make_shared<HeldConsole>(utf8, outputTerminal);
  machine::Machine handheld(std::move(config), trace, machine::Console([console, &progress](std::string_view bytes) {
                              progress.erase();
                              console->write(bytes);
                            }));
  if (!options.screenInit.empty()) LoadScreen(options.screenInit, handheld.screen());
  PictureRuns runs = worker ? PictureRuns() : PlanRuns(options, handheld, utf8, decoding);
  handheld.keyboard().setScript(options.keys);
  std::string why;
  // The usage text alone shows nothing: an automatic choice loads no front-end for it.
  bool usageOnly = !worker && runs.empty() && args.size() < 2;
  std::string display = usageOnly && options.display == "auto" ? "none" : options.display;
  ShownPictureWatch shownPicture(handheld);
  std::unique_ptr<Frontend> frontend = LoadFrontend(display, handheld, shownPicture,
                                                    {options.scale, options.terminal, utf8Locale},
                                                    embedding.openFrontend, why);
  if (!frontend && options.display != "auto" && options.display != "none")
    throw UsageError("pexlo: cannot open the display: " + why);
  SignalGuard signals(handheld);  // after the front-end, whose own handlers it runs
  handheld.keyboard().setLive(frontend.get());
  handheld.setWatcher(frontend.get());
  shownPicture.setDetailed(frontend != nullptr);
  if (frontend && frontend->ownsTerminal()) console->holder = frontend.get();
  if (console->holder) messages.hold();
  progress.hold(console->holder != nullptr);
  PngOutput pngs(handheld.screen(), outputs, {options.snapshot, options.frames, options.contactSheet});
  if (!options.frames.empty()) handheld.keyboard().setWaitHook(pngs.frameHook());
  handheld.keyboard().setReadHook(pngs.keyHook());

  Outcomes outcomes(handheld, messages,
                    {saving, options.quiet, options.verbose, utf8, note, &progress, pngs.sheet()});
  shownPicture.forwardTo(&outcomes);
  handheld.setFileEvents(&shownPicture);
  unsigned workers =
      worker ? 1 : WorkersFor(options, {frontend != nullptr, embedded, HasProgramOption(options, 'r'), runs.size()});
  std::optional<ParallelResult> parallel;
  if (workers > 1)
    parallel = ParallelRuns({options, launch.optionArgs, saving, decoding.makes() == Decoding::Makes::OtherFormats},
                            messages, progress, outputs)
                   .run(handheld, runs, workers);
  if (worker) {
    worker->serve(handheld, outcomes, outputs, [&](const PictureRuns& chunk, size_t first, size_t total) {
      RunPictures(handheld, args, chunk, outcomes, shownPicture, first, total);
    });
  } else if (!parallel) {
    if (decoding.makes() != Decoding::Makes::Nothing || (errorTerminal && !options.quiet)) {
      bool everything = decoding.makes() == Decoding::Makes::Everything;
      HostPaths pictures;
      progress.expect(ForeseeRuns(handheld, runs, everything ? &pictures : nullptr));
      if (everything) decoding.foresee(pictures);
      if (decoding.makes() == Decoding::Makes::OtherFormats)
        decoding.foreseeLater([&handheld, &runs] {
          HostPaths later;
          ForeseeRuns(handheld, runs, &later);
          return later;
        });
    }
    RunPictures(handheld, args, runs, outcomes, shownPicture);
  }
  decoding.stop();  // what the program did not open costs nothing further
  progress.erase();
  handheld.setFileEvents(nullptr);
  if (frontend && HasProgramOption(options, 'r')) frontend->linger();  // -r: the last picture stands
  handheld.setWatcher(nullptr);
  handheld.keyboard().setLive(nullptr);
  frontend.reset();
  console->release();
  messages.release();
  if (usageOnly && errorTerminal)
    messages.say("the lines above are the handheld program's own; pexlo --help tells every option in English");

  pngs.writeAtEnd();
  if (!options.screenDump.empty()) DumpScreen(options.screenDump, handheld.screen(), outputs);
  if (outputs.anyFailed() || (parallel && parallel->outputsFailed)) return 2;
  return outcomes.failed() || (parallel && parallel->failed) ? 1 : 0;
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

// The command line read, and how this process was started; the arguments
// from the first picture on past the first two, which a glob may make
// 100,000, are not copied but read where the process holds them.
ParsedCommandLine ReadCommandLine(int argc, char** argv, Launch& launch) {
  std::vector<std::string> given(argv, argv + std::min(argc, 3));
  launch.worker = RunsWorker::Take(given);
  int next = launch.worker ? 3 : std::min(argc, 3);
  while (next < argc && !IsPictureArgument(argv[next])) given.emplace_back(argv[next++]);
  ParsedCommandLine parsed = ParseHostCommandLine(given, std::span<char* const>(argv + next, argv + argc));
  if (!parsed.error.empty()) return parsed;
  if (launch.worker) {
    // The host said its warnings, and writes the trace from what the worker traces.
    parsed.options.trace = launch.worker->traceFile();
    parsed.options.display = "none";
  } else {
    for (const std::string& warning : parsed.warnings) std::cerr << warning << "\n";
    launch.optionArgs.assign(given.begin() + 1, given.end() - static_cast<std::ptrdiff_t>(parsed.options.pictures.size()));
  }
  return parsed;
}

int RunHost(int argc, char** argv, Embedding embedding) {
  Launch launch;
  ParsedCommandLine parsed = ReadCommandLine(argc, argv, launch);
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
    return Run(std::move(parsed.options), std::move(embedding), launch);
  } catch (const UsageError& error) {
    std::cerr << error.what() << "\n";
    return 2;
  }
}

}  // namespace host
