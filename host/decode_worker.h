// One decoding process of the host's own: the program itself started again
// as a decoder (never a shell or another program), which loads the decoder
// module and decodes the pictures handed to it, one at a time, each within
// the limits it is given. Nothing it prints reaches the host's output.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "decoder/decoder_api.h"

namespace host {

struct DecodeLimits {
  uint32_t cpuMilliseconds = 0;
  uint64_t memoryBytes = 0;
};

struct DecodeOutcome {
  enum class End { Answered, OverTime, Died, NoDecoder, Stopped };
  End end = End::Answered;
  int result = 0;              // PexloMade, when answered
  std::vector<uint8_t> bytes;  // the made BMP
  std::string why;             // the refusal, or how the process ended
  uint32_t cpuMilliseconds = 0;  // this picture's
  bool outOfMemory = false;    // the process's last words told of an allocation that failed
};

class DecodeWorker {
 public:
  explicit DecodeWorker(std::filesystem::path program = "/proc/self/exe");
  ~DecodeWorker();
  DecodeWorker(const DecodeWorker&) = delete;
  DecodeWorker& operator=(const DecodeWorker&) = delete;

  // Decodes the picture open on fd (an ordinary file); the process is
  // started first when it is not running. Once stop is set the process is
  // ended at once.
  DecodeOutcome make(int fd, int fit, const PexloTone& tone, DecodeLimits limits, const std::atomic<bool>& stop);

 private:
  bool start(std::string& why, const std::atomic<bool>& stop);
  // Waits for the process's next message; false when it ended or was stopped.
  bool await(void* message, size_t size, int& fd, const std::atomic<bool>& stop, DecodeOutcome& outcome);
  void drainErrors();
  DecodeOutcome ended(DecodeOutcome outcome);
  void end();

  std::filesystem::path program_;
  pid_t pid_ = -1;
  int socket_ = -1;
  int errors_ = -1;          // the process's standard error, kept here only to be read
  std::string lastErrors_;   // its end, since the picture began
  uint32_t cpuBefore_ = 0;   // the process's CPU time before the picture
};

// Whether this process was started as a decoding process: by its arguments,
// and the socket it was handed.
bool IsDecodeWorker(int argc, char** argv);
// Then its whole work, to its exit.
[[noreturn]] void ServeAsDecoder();

}  // namespace host
