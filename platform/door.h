// For the host: which emulated machine the door serves.
#pragma once

namespace machine {
class Machine;
}

namespace platform {

// The machine that every call of the door reaches; null serves none.
void Serve(machine::Machine* machine);

}  // namespace platform
