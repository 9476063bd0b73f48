// The host's own mains adapter, as Linux reports it.
#pragma once

#include <functional>

namespace host {

// True while a mains adapter is online, or when the host reports none.
bool HostOnExternalPower();

// HostOnExternalPower as the machine asks it, many times a second (the
// program's checks, the front-end's status line each frame): read again
// only once a reading is a second old.
std::function<bool()> HostPowerSource();

}  // namespace host
