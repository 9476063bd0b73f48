// The cores this process may run on, as taskset or a container allows.
#pragma once

namespace host {

unsigned UsableCores();

}  // namespace host
