// The picture maker that drive C: uses under --decode and --fit, from the
// decoder module beside the program, loaded only for such a run.
#pragma once

#include <optional>
#include <string>

#include "decoder/decoder_api.h"
#include "host/host_options.h"
#include "machine/made_pictures.h"

namespace host {

// The maker over the module's entry.
machine::PictureMaker PictureMakerOf(PexloMakeFunction make, Fit fit);

// Null, with the reason, when the module cannot be loaded. The maker says
// why it refuses a picture in the result's reason.
std::optional<machine::PictureMaker> LoadPictureMaker(Fit fit, std::string& why);

}  // namespace host
