// The run's decoder: each thread that makes pictures has a decoding process
// of its own, and every picture is bounded: past its CPU time limit it is
// refused, and its memory is the grant the decode-ahead gives it.
#pragma once

#include <optional>
#include <string>

#include "decoder/decoder_api.h"
#include "host/decode_ahead.h"
#include "host/host_options.h"

namespace host {

struct DecodeSettings {
  Fit fit = Fit::None;
  unsigned cpuSeconds = 10;
  unsigned memoryMegabytes = 512;  // the whole limit, named in refusals
  PexloTone tone = PexloNoTone;
  bool tiled = false;  // -w: a fitted picture is made alone, not centred
};

// Null, with the reason, when the decoder module is not beside the program.
std::optional<MakerFactory> StartDecoder(const DecodeSettings& settings, std::string& why);

}  // namespace host
