// The keys of a PC keyboard as a browser reports them (KeyboardEvent's code
// and key), delivered as the keyboard BIOS delivers them.
#pragma once

#include <cstdint>
#include <string>

namespace web {

// The BIOS key of a browser's key event (its code, its key, Shift held);
// 0 for a key the handheld's keyboard does not have.
uint16_t BiosKeyOfEvent(const std::string& code, const std::string& key, bool shift);

}  // namespace web
