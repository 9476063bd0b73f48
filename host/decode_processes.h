// The run's decoder: each thread that makes pictures has a decoding process
// of its own, and every picture is bounded. Its CPU time has a limit, past
// which it is refused; memory has one limit for the picture and for all
// that are decoded at once. Pictures decoded side by side each get a share
// of it, and one that fails within its share is decoded again alone, with
// the whole limit, once the others are done: the pictures wait rather than
// pass the limit.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/decode_ahead.h"
#include "host/host_options.h"

namespace host {

struct DecodeSettings {
  Fit fit = Fit::None;
  unsigned cpuSeconds = 10;
  unsigned memoryMegabytes = 512;
};

struct Decoder {
  MakerFactory makers;
  // Called as pictures begin to be made side by side, by up to sideBySide
  // threads at once; before it, a picture has the whole limit.
  std::function<void()> start;
};

// Null, with the reason, when the decoder module is not beside the program.
std::optional<Decoder> StartDecoder(const DecodeSettings& settings, unsigned sideBySide, std::string& why);

}  // namespace host
