#include "web/page_frontend.h"

#include <emscripten.h>

#include <string>

// The screen as one value a pixel, 640 x 240, the status text, and the
// picture shown: its host name, its size, the row at the top of the screen.
extern "C" void pexlo_page_show(const uint8_t* values, const char* status, const char* name, int width, int height,
                                int firstRow);
extern "C" void pexlo_page_waits();

namespace web {

namespace {

// The front-end of the run now shown: the page's key events are typed there.
PageFrontend* shown = nullptr;

}  // namespace

PageFrontend::PageFrontend(machine::Machine& handheld) : handheld_(handheld) { shown = this; }

PageFrontend::~PageFrontend() {
  present();
  if (shown == this) shown = nullptr;
}

void PageFrontend::present() {
  machine::ReadScreenValues(handheld_.screen().data(), values_);
  const machine::ShownPicture& shown = handheld_.shown();
  pexlo_page_show(values_.data(), frontends::StatusText(handheld_, true).c_str(), shown.hostName.c_str(), shown.width,
                  shown.height, shown.firstRow);
}

// The run is over: the canvas keeps the picture, and the page is free at once.
void PageFrontend::linger() { present(); }

// A picture is drawn as it is converted: once a frame the canvas is drawn
// and the browser given its turn.
void PageFrontend::onActivity() {
  if (!pacer_.due()) return;
  present();
  emscripten_sleep(0);
}

void PageFrontend::waitForKeys(machine::Keyboard& keyboard, std::chrono::milliseconds limit) {
  present();
  if (!waiting_) pexlo_page_waits();
  waiting_ = true;
  if (pressed_.empty() && !closed_) emscripten_sleep(static_cast<unsigned>(limit.count()));
  // Keys beyond the buffer's room wait for the next wait, none lost.
  while (!pressed_.empty() && keyboard.waiting() < machine::Keyboard::Capacity) {
    keyboard.type(pressed_.front());
    pressed_.pop_front();
    waiting_ = false;
  }
}

void PageFrontend::Press(uint16_t key) {
  if (shown) shown->pressed_.push_back(key);
}

void PageFrontend::Close() {
  if (shown) shown->closed_ = true;
}

}  // namespace web
