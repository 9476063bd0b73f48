/*
 * Turns the run's settings into makers that decode in a process of their own. StartDecoder checks
 * the module and returns a factory; each maker from it keeps one DecodeWorker, which Make hands
 * the opened file with its limits. The outcome then goes two ways: MayNeedMore and the CPU time
 * tell the decode-ahead whether to try again, and Answer turns the rest into a picture or the
 * refusal the user reads.
 */
#include "host/decode_processes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "decoder/decoder_api.h"
#include "host/decode_worker.h"
#include "host/decoder_loader.h"
#include "host/picture_decoding.h"

namespace host {

namespace {

// A refusal that more memory may mend: the process ended, or the picture
// was refused for another reason than what the file holds.
bool MayNeedMore(const DecodeOutcome& outcome) {
  return outcome.end == DecodeOutcome::End::Died ||
         (outcome.end == DecodeOutcome::End::Answered && outcome.result == PexloRefused);
}

// Refusals for lack of memory name the whole limit from the settings, not the grant this attempt
// had.
machine::MadePicture Answer(DecodeOutcome outcome, const DecodeSettings& settings) {
  std::string memory = "its decoding passed the limit of " + std::to_string(settings.memoryMegabytes) +
                       " MB of memory (--decode-memory)";
  switch (outcome.end) {
    case DecodeOutcome::End::Answered: {
      // A decoder's own refusal counts as lack of memory when its reason has the word in it; the
      // text naming the option then replaces it.
      bool lacked = outcome.result == PexloRefused && outcome.why.find("memory") != std::string::npos;
      machine::MadePicture made;
      made.bytes = std::move(outcome.bytes);
      return MadeOf(outcome.result, std::move(made), lacked ? memory : outcome.why);
    }
    case DecodeOutcome::End::OverTime:
      return MadeOf(PexloRefused, {}, "its decoding passed the limit of " + std::to_string(settings.cpuSeconds) +
                                         " s of CPU time (--decode-time)");
    case DecodeOutcome::End::Died:
      return MadeOf(PexloRefused, {},
                    outcome.outOfMemory ? memory : "cannot be decoded: the decoder ended (" + outcome.why + ")");
    case DecodeOutcome::End::NoDecoder:
    case DecodeOutcome::End::Stopped: break;
  }
  return MadeOf(PexloRefused, {}, outcome.why);
}

Made Make(const DecodeSettings& settings, DecodeWorker& worker, const std::filesystem::path& hostPath, Grant grant,
          const std::atomic<bool>& stop) {
  Made made;
  std::string refusal;
  OpenFile file = OpenForDecoding(hostPath, refusal);
  if (!file) {
    made.picture = MadeOf(PexloRefused, {}, refusal);
    return made;
  }
  // A tone that changes levels reaches every BMP file too.
  if (!PexloToneChangesLevels(&settings.tone) && ShownAsStored(fileno(file.get()), settings.fit)) return made;
  uint32_t cpu = settings.cpuSeconds * 1000;
  // Time an earlier attempt spent is taken off, but at least 1 ms is left: with 10 s, 3000 ms
  // spent leaves 7000, and 12000 ms spent leaves 1.
  DecodeLimits limits{cpu - std::min(cpu - 1, grant.cpuSpent), grant.memoryBytes};
  DecodeOutcome outcome = worker.make(fileno(file.get()), FitMode(settings.fit, settings.tiled), settings.tone, limits, stop);
  // Both facts are read before the outcome is moved into Answer.
  made.mayNeedMore = MayNeedMore(outcome);
  made.cpuMilliseconds = outcome.cpuMilliseconds;
  made.picture = Answer(std::move(outcome), settings);
  return made;
}

}  // namespace

std::optional<MakerFactory> StartDecoder(const DecodeSettings& settings, std::string& why) {
  std::filesystem::path module = DecoderModulePath();
  if (access(module.c_str(), R_OK) != 0) {
    why = module.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // The settings are copied, so the factory does not depend on the caller's. The worker is shared
  // because std::function needs a callable that can be copied and a DecodeWorker cannot be; copies
  // of one maker use the same process, which ends with the last of them.
  return [settings]() -> StoppableMaker {
    auto worker = std::make_shared<DecodeWorker>();
    return [settings, worker](const std::filesystem::path& hostPath, Grant grant, const std::atomic<bool>& stop) {
      return Make(settings, *worker, hostPath, grant, stop);
    };
  };
}

}  // namespace host
