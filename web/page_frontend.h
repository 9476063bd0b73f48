// The page's front-end: the canvas shows the emulated screen and the keys
// of a PC keyboard typed while it has focus reach the emulated keyboard. It
// fills the front-end table as every front-end does, and the page hands the
// host its opener.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "frontends/frame_pacer.h"
#include "frontends/frontend_table.h"
#include "machine/shown_screen.h"

namespace web {

class PageFrontend {
 public:
  explicit PageFrontend(const frontends::MachineLink& handheld);
  ~PageFrontend();
  PageFrontend(const PageFrontend&) = delete;
  PageFrontend& operator=(const PageFrontend&) = delete;

  void present();
  void linger();
  void onActivity();
  void waitForKeys(std::chrono::milliseconds limit);
  bool closed() const { return closed_; }

  // The opener of the page's front-end, which shows every run that is shown.
  static int Open(const PexloFrontendRequest* request, const PexloMachineLink* machine, PexloFrontend* frontend,
                  char* why, size_t whySize);
  // The page's keys and its stop, for the run that is shown now.
  static void Press(uint16_t key);
  static void Close();

 private:
  frontends::MachineLink handheld_;
  frontends::FramePacer pacer_;
  machine::ScreenValues values_{};
  std::deque<uint16_t> pressed_;
  bool closed_ = false;
  bool waiting_ = false;  // the page has been told of this wait
};

}  // namespace web
