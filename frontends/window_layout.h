// Where the screen goes on the desktop and in the window: whole scales only,
// so that every screen pixel is a square of window pixels.
#pragma once

#include <algorithm>

#include "machine/shown_screen.h"

namespace frontends {

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

// The screen at the largest whole scale that fits `width` × `height`, at
// least 1, centred (a window smaller than the screen cuts it on every side).
inline Area ScreenArea(int width, int height) {
  using Shown = machine::ShownScreen;
  int scale = std::max(1, std::min(width / Shown::Width, height / Shown::Height));
  int w = Shown::Width * scale, h = Shown::Height * scale;
  return {(width - w) / 2, (height - h) / 2, w, h};
}

// The window's scale on a desktop whose usable part is `desktop`: the one
// asked, or without one (0) at most 2, and never more than the desktop takes.
inline int WindowScale(int asked, const Area& desktop) {
  int fits = ScreenArea(desktop.width, desktop.height).width / machine::ShownScreen::Width;
  return std::min(asked ? asked : 2, fits);
}

// The window of that scale, centred on the usable desktop.
inline Area WindowArea(int scale, const Area& desktop) {
  int w = machine::ShownScreen::Width * scale, h = machine::ShownScreen::Height * scale;
  return {desktop.x + std::max(0, (desktop.width - w) / 2), desktop.y + std::max(0, (desktop.height - h) / 2), w, h};
}

}  // namespace frontends
