#include "web/page_frontend.h"

#include <emscripten.h>

#include <memory>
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

PageFrontend::PageFrontend(const frontends::MachineLink& handheld) : handheld_(handheld) { shown = this; }

PageFrontend::~PageFrontend() {
  present();
  if (shown == this) shown = nullptr;
}

void PageFrontend::present() {
  machine::ReadScreenValues(handheld_.screen(), values_);
  std::string status = handheld_.status(true);
  PexloShownPicture shown = handheld_.shown();
  pexlo_page_show(values_.data(), status.c_str(), shown.host_name, shown.width, shown.height, shown.first_row);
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

void PageFrontend::waitForKeys(std::chrono::milliseconds limit) {
  present();
  if (!waiting_) pexlo_page_waits();
  waiting_ = true;
  if (pressed_.empty() && !closed_) emscripten_sleep(static_cast<unsigned>(limit.count()));
  // Keys beyond the buffer's room wait for the next wait, none lost.
  while (!pressed_.empty() && handheld_.type(pressed_.front())) {
    pressed_.pop_front();
    waiting_ = false;
  }
}

int PageFrontend::Open(const PexloFrontendRequest* request, const PexloMachineLink* machine, PexloFrontend* frontend,
                       char* why, size_t whySize) {
  auto open = [](const PexloFrontendRequest&, const frontends::MachineLink& handheld, std::string&) {
    return std::make_unique<PageFrontend>(handheld);
  };
  return frontends::OpenInto(open, *request, *machine, *frontend, why, whySize);
}

void PageFrontend::Press(uint16_t key) {
  if (shown) shown->pressed_.push_back(key);
}

void PageFrontend::Close() {
  if (shown) shown->closed_ = true;
}

}  // namespace web
