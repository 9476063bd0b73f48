// The picture maker that drive C: uses under --decode and --fit, from the
// decoder module, loaded only for such a run.
#pragma once

#include <optional>
#include <string>

#include "decoder/decoder_api.h"
#include "host/decode_ahead.h"
#include "host/host_options.h"
#include "machine/made_pictures.h"

namespace host {

// The maker over the module's entry.
machine::PictureMaker PictureMakerOf(PexloMakeFunction make, Fit fit);

// The maker over the module's entry with a tone, that gives up once told to stop.
StoppableMaker StoppableMakerOf(PexloMakeUntilFunction make, Fit fit, PexloTone tone);

struct Decoder {
  StoppableMaker make;         // says why it refuses a picture in the result's reason
  std::function<void()> start;  // starts the imaging library on the calling thread
};

// Null, with the reason, when the module cannot be loaded.
std::optional<Decoder> LoadDecoder(Fit fit, PexloTone tone, std::string& why);

}  // namespace host
