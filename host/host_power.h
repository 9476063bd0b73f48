// The host's own mains adapter, as Linux reports it.
#pragma once

namespace host {

// True while a mains adapter is online, or when the host reports none.
bool HostOnExternalPower();

}  // namespace host
