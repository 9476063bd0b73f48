// The page's front-end: the canvas shows the emulated screen and the keys
// of a PC keyboard typed while it has focus reach the emulated keyboard.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "frontends/frame_pacer.h"
#include "frontends/frontend.h"
#include "machine/shown_screen.h"

namespace web {

class PageFrontend : public frontends::Frontend {
 public:
  explicit PageFrontend(machine::Machine& handheld);
  ~PageFrontend() override;
  PageFrontend(const PageFrontend&) = delete;
  PageFrontend& operator=(const PageFrontend&) = delete;

  void present() override;
  void linger() override;
  void onActivity() override;
  void waitForKeys(machine::Keyboard& keyboard, std::chrono::milliseconds limit) override;
  bool closed() const override { return closed_; }

  // The page's keys and its stop, for the run that is shown now.
  static void Press(uint16_t key);
  static void Close();

 private:
  machine::Machine& handheld_;
  frontends::FramePacer pacer_;
  machine::ScreenValues values_{};
  std::deque<uint16_t> pressed_;
  bool closed_ = false;
  bool waiting_ = false;  // the page has been told of this wait
};

}  // namespace web
