// The keyboard BIOS buffer, the keys scripted by the host, and the live
// keyboard of a front-end.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "machine/pc_keys.h"
#include "machine/trace.h"

namespace machine {

class Keyboard;

// Keys typed by a person, through a window or a terminal.
class LiveKeys {
 public:
  virtual ~LiveKeys() = default;
  // Waits at most `limit` for keys and types them into the buffer.
  virtual void waitForKeys(Keyboard& keyboard, std::chrono::milliseconds limit) = 0;
  // True once the person has gone (window closed): every wait then gets Esc.
  virtual bool closed() const = 0;
};

class Keyboard {
 public:
  static constexpr size_t Capacity = 15;  // the BIOS buffer's 16 slots less one
  using KeyGroup = std::vector<uint16_t>;

  explicit Keyboard(const Trace& trace) : trace_(trace) {}

  void setScript(std::vector<KeyGroup> groups);
  void setLive(LiveKeys* live) { live_ = live; }
  void setWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }
  // Told as the program takes each key, waiting or not.
  void setReadHook(std::function<void()> hook) { readHook_ = std::move(hook); }

  // Puts a key into the buffer; false when the buffer is full.
  bool type(uint16_t key);
  // Interrupt 16h function 01h: the waiting key, left in the buffer.
  bool peek(uint16_t& key) const;
  // Interrupt 16h function 00h: removes and returns the next key, waiting if none.
  uint16_t read();
  // Interrupt 28h: the program idles on an empty buffer.
  void idle();

  size_t waiting() const { return buffer_.size(); }

 private:
  void feed();

  const Trace& trace_;
  std::deque<uint16_t> buffer_;
  std::deque<KeyGroup> script_;
  LiveKeys* live_ = nullptr;
  std::function<void()> waitHook_;
  std::function<void()> readHook_;
  bool inWait_ = false;
};

}  // namespace machine
