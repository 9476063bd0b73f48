// What is shown, for the window's title and the terminal's last line: the
// picture's host name, its place in the run, the rows shown of a tall one,
// the power source and the CPU speed; with dashes in UTF-8 or in ASCII.
#pragma once

#include <string>

#include "host/watch/shown_picture.h"
#include "machine/power_controller.h"

namespace host {

std::string StatusText(const ShownPicture& shown, const machine::PowerController& controller, bool utf8);

}  // namespace host
