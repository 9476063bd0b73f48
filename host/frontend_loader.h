// Opens a front-end from the front-end module, if one is to be shown.
#pragma once

#include <memory>
#include <string>

#include "frontends/frontend.h"
#include "host/watch/shown_picture.h"

namespace host {

// Null when the choice shows nothing, or (with the reason) when the module
// or the display cannot be opened.
std::unique_ptr<frontends::Frontend> LoadFrontend(frontends::Display choice, machine::Machine& handheld,
                                                  ShownPictureWatch& shown,
                                                  const frontends::FrontendSettings& settings, std::string& why);

}  // namespace host
