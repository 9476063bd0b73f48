#include "machine/keyboard.h"

namespace machine {

void Keyboard::setScript(std::vector<KeyGroup> groups) {
  script_.assign(groups.begin(), groups.end());
}

bool Keyboard::type(uint16_t key) {
  if (buffer_.size() >= Capacity) {
    trace_.line("key " + Hex4(key).substr(0, 4) + " lost, the buffer is full");
    return false;
  }
  buffer_.push_back(key);
  return true;
}

bool Keyboard::peek(uint16_t& key) const {
  if (buffer_.empty()) return false;
  key = buffer_.front();
  return true;
}

uint16_t Keyboard::read() {
  while (buffer_.empty()) idle();
  if (readHook_) readHook_();
  uint16_t key = buffer_.front();
  buffer_.pop_front();
  inWait_ = false;
  trace_.line("key " + Hex4(key).substr(0, 4));
  return key;
}

void Keyboard::idle() {
  if (!buffer_.empty()) return;
  if (!inWait_) {
    inWait_ = true;
    trace_.line("wait");
    if (waitHook_) waitHook_();
  }
  feed();
}

// Supplies keys to a waiting program: the script first, then the person.
// Without a keyboard every wait gets Space, which goes on at every wait, so
// that a run without a person always ends and shows every picture; once the
// person has gone (window closed), Esc ends the run.
void Keyboard::feed() {
  if (!script_.empty()) {
    for (uint16_t key : script_.front()) type(key);
    script_.pop_front();
    return;
  }
  if (live_ && !live_->closed()) {
    live_->waitForKeys(*this, std::chrono::milliseconds(20));
    return;
  }
  type(live_ ? PcKeyEsc : PcKeySpace);
}

}  // namespace machine
