#include "host/decode_processes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include "decoder/decoder_api.h"
#include "host/decode_worker.h"
#include "host/decoder_loader.h"
#include "host/picture_decoding.h"

namespace host {

namespace {

// Shares of the memory limit, or the whole of it for one picture alone. A
// picture waiting for the whole limit holds back new shares, so that the
// shares held end and it begins.
class MemoryGate {
 public:
  // false when stop came first.
  bool enter(bool whole, const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex_);
    if (whole) ++wholeWaiting_;
    auto open = [&] { return !alone_ && (whole ? shares_ == 0 : wholeWaiting_ == 0); };
    while (!open()) {
      if (stop) {
        if (whole) --wholeWaiting_;
        changed_.notify_all();
        return false;
      }
      changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (whole) {
      --wholeWaiting_;
      alone_ = true;
    } else {
      ++shares_;
    }
    return true;
  }
  void leave(bool whole) {
    {
      std::lock_guard lock(mutex_);
      if (whole) {
        alone_ = false;
      } else {
        --shares_;
      }
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  unsigned shares_ = 0, wholeWaiting_ = 0;
  bool alone_ = false;
};

struct Pool {
  DecodeSettings settings;
  uint64_t whole = 0;
  std::atomic<uint64_t> share{0};
  MemoryGate gate;
};

uint64_t Megabytes(unsigned n) { return static_cast<uint64_t>(n) << 20; }

// A picture decoded under a hold of the gate.
DecodeOutcome Within(Pool& pool, DecodeWorker& worker, int fd, DecodeLimits limits, const std::atomic<bool>& stop) {
  bool whole = limits.memoryBytes >= pool.whole;
  if (!pool.gate.enter(whole, stop)) return {DecodeOutcome::End::Stopped, PexloRefused, {}, "stopped", 0, false};
  DecodeOutcome outcome = worker.make(fd, FitMode(pool.settings.fit), limits, stop);
  pool.gate.leave(whole);
  return outcome;
}

// What a picture failed of within its share may be the share's doing.
bool MayNeedMore(const DecodeOutcome& outcome) {
  return outcome.end == DecodeOutcome::End::Died ||
         (outcome.end == DecodeOutcome::End::Answered && outcome.result == PexloRefused);
}

bool TellsOfMemory(const std::string& why) { return why.find("memory") != std::string::npos; }

machine::MadePicture Answer(DecodeOutcome outcome, const DecodeSettings& settings) {
  std::string memory = "its decoding passed the limit of " + std::to_string(settings.memoryMegabytes) +
                       " MB of memory (--decode-memory)";
  switch (outcome.end) {
    case DecodeOutcome::End::Answered: {
      machine::MadePicture made;
      made.bytes = std::move(outcome.bytes);
      return MadeOf(outcome.result, std::move(made), TellsOfMemory(outcome.why) ? memory : outcome.why);
    }
    case DecodeOutcome::End::OverTime:
      return MadeOf(PexloRefused, {}, "its decoding passed the limit of " + std::to_string(settings.cpuSeconds) +
                                         " s of CPU time (--decode-time)");
    case DecodeOutcome::End::Died:
      return MadeOf(PexloRefused, {}, outcome.outOfMemory ? memory : "cannot be decoded: the decoder ended (" + outcome.why + ")");
    case DecodeOutcome::End::NoDecoder:
    case DecodeOutcome::End::Stopped: break;
  }
  return MadeOf(PexloRefused, {}, outcome.why);
}

machine::MadePicture Make(Pool& pool, DecodeWorker& worker, const std::filesystem::path& hostPath,
                          const std::atomic<bool>& stop) {
  std::string refusal;
  OpenFile file = OpenForDecoding(hostPath, refusal);
  if (!file) return MadeOf(PexloRefused, {}, refusal);
  int fd = fileno(file.get());
  DecodeLimits limits{pool.settings.cpuSeconds * 1000, pool.share};
  DecodeOutcome outcome = Within(pool, worker, fd, limits, stop);
  if (limits.memoryBytes < pool.whole && MayNeedMore(outcome)) {
    limits.cpuMilliseconds -= std::min(limits.cpuMilliseconds - 1, outcome.cpuMilliseconds);  // the picture's time goes on
    limits.memoryBytes = pool.whole;
    outcome = Within(pool, worker, fd, limits, stop);
  }
  return Answer(std::move(outcome), pool.settings);
}

}  // namespace

std::optional<Decoder> StartDecoder(const DecodeSettings& settings, unsigned sideBySide, std::string& why) {
  std::filesystem::path module = DecoderModulePath();
  if (access(module.c_str(), R_OK) != 0) {
    why = module.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  auto pool = std::make_shared<Pool>();
  pool->settings = settings;
  pool->whole = Megabytes(settings.memoryMegabytes);
  pool->share = pool->whole;
  Decoder decoder;
  decoder.makers = [pool]() -> StoppableMaker {
    auto worker = std::make_shared<DecodeWorker>();
    return [pool, worker](const std::filesystem::path& hostPath, const std::atomic<bool>& stop) {
      return Make(*pool, *worker, hostPath, stop);
    };
  };
  decoder.start = [pool, sideBySide] { pool->share = pool->whole / std::max(1u, sideBySide); };
  return decoder;
}

}  // namespace host
