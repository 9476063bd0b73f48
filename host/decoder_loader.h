// The decoder module beside the program, loaded only by the host's own
// decoding processes, and its picture entry as the machine's maker.
#pragma once

#include <filesystem>
#include <string>

#include "decoder/decoder_api.h"
#include "host/host_options.h"
#include "host/watch/picture_opens.h"

namespace host {

// The maker over the module's entry, in this process and without limits
// (the fuzzing programs').
PictureMaker PictureMakerOf(PexloMakeFunction make, Fit fit);

// Where the module lies, by the rule of the host's modules.
std::filesystem::path DecoderModulePath();

// The module's service entry for a decoding process; null, with the reason,
// when the module cannot be loaded.
PexloServeFunction LoadDecoderService(std::string& why);

}  // namespace host
