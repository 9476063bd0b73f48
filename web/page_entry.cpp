// The page's entry points: a run of the host's command line, the keys typed
// on the canvas, and the page's stop.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/run.h"
#include "web/page_frontend.h"
#include "web/page_keys.h"
#include "web/page_maker.h"

namespace {

// The page's fit choice: 1 inside the screen, 2 covering it.
web::PageFit FitOf(int fit) { return fit == 2 ? web::PageFit::Fill : web::PageFit::Inside; }

}  // namespace

extern "C" {

// Runs the host's command line, given as `count` arguments separated by
// NUL bytes (argument 0 first), with the page's choices for pictures of
// other formats (fit: 1 inside, 2 fill); returns the exit status.
EMSCRIPTEN_KEEPALIVE int PexloPageRun(const char* joined, int count, int fit, int decode, int centred) {
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) {
    args.emplace_back(joined);
    joined += args.back().size() + 1;
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  web::PictureChoices choices{FitOf(fit), decode != 0, centred != 0};
  // Every run that is shown is shown on the canvas.
  int status = host::RunHost(count, argv.data(), {web::PageMaker(choices), web::PageFrontend::Open});
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

// A key event of the page, typed when the shown run next waits; false for a
// key the handheld's keyboard does not have.
EMSCRIPTEN_KEEPALIVE int PexloPageKey(const char* code, const char* key, int shift) {
  uint16_t bios = web::BiosKeyOfEvent(code, key, shift != 0);
  if (bios) web::PageFrontend::Press(bios);
  return bios != 0;
}

// The person has gone: every wait of the shown run now gets Esc.
EMSCRIPTEN_KEEPALIVE void PexloPageClose() { web::PageFrontend::Close(); }

// How a picture of width x height is fitted, into plan: its scaled width
// and height, then the left, top, width and height of the part kept.
EMSCRIPTEN_KEEPALIVE void PexloPagePlanFit(int width, int height, int fit, int jpeg, int* plan) {
  web::FitPlan fitted = web::PlanFit(width, height, FitOf(fit), jpeg != 0);
  int values[] = {fitted.scaledWidth, fitted.scaledHeight, fitted.left, fitted.top, fitted.width, fitted.height};
  std::copy(std::begin(values), std::end(values), plan);
}

}
