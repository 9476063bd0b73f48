// The screen in a desktop window, through SDL2, at an integer scale.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "frontends/display_probe.h"
#include "frontends/frame_pacer.h"
#include "frontends/frontend_table.h"
#include "frontends/sdl_keys.h"
#include "frontends/window_layout.h"

namespace frontends {

namespace {

using Shown = machine::ShownScreen;
constexpr int Width = Shown::Width;
constexpr int Height = Shown::Height;
using ShownBytes = std::array<uint8_t, Shown::Bytes>;

// What the program's thread hands the window's thread, and back: the screen
// and title to show, the keys typed, whether the window was closed.
class Exchange {
 public:
  // From the program's thread: a new picture, if it changed.
  void publish(const uint8_t* screen, const std::string& title) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::equal(shown_.begin(), shown_.end(), screen) && title == title_) return;
    std::copy_n(screen, shown_.size(), shown_.begin());
    title_ = title;
    fresh_ = true;
  }
  // From the window's thread: the picture, when a new one came.
  bool take(ShownBytes& shown, std::string& title) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fresh_) return false;
    shown = shown_;
    title = title_;
    fresh_ = false;
    return true;
  }
  void pushKey(uint16_t key) {
    std::lock_guard<std::mutex> lock(mutex_);
    keys_.push_back(key);
    pressed_ = true;
    changed_.notify_all();
  }
  void close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  bool closed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
  }
  // Waits up to `limit` for a key or the close; returns the keys typed.
  std::deque<uint16_t> waitForKeys(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return !keys_.empty() || closed_; });
    return std::exchange(keys_, {});
  }
  // Waits until a key is pressed or the window is closed.
  void waitForPressOrClose() {
    std::unique_lock<std::mutex> lock(mutex_);
    pressed_ = false;
    keys_.clear();
    changed_.wait(lock, [this] { return pressed_ || closed_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  ShownBytes shown_{};
  std::string title_;
  bool fresh_ = false;
  std::deque<uint16_t> keys_;
  bool pressed_ = false;
  bool closed_ = false;
};

// What is shown, then the program's name, as desktops title their windows.
std::string Title(const MachineLink& handheld) { return handheld.status(true) + " \u2014 pexlo"; }

// Standard error sent to /dev/null while it lives. Used only while the
// program's thread waits for the window to open, so nothing else is lost.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// The window's place on the desktop: at the scale asked (0: none), as large
// as the usable desktop takes, centred on it; and once the window manager has
// framed the window, small enough for the frame to fit too.
class DesktopPlace {
 public:
  explicit DesktopPlace(int asked) : asked_(asked) {
    SDL_Rect usable;
    known_ = SDL_GetDisplayUsableBounds(0, &usable) == 0 || SDL_GetDisplayBounds(0, &usable) == 0;
    if (known_) desktop_ = {usable.x, usable.y, usable.w, usable.h};
  }

  Area window() const {
    if (known_) return WindowArea(WindowScale(asked_, desktop_), desktop_);
    int scale = asked_ ? asked_ : 2;
    return {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), Width * scale,
            Height * scale};
  }

  // Called about once a frame: the frame comes a moment after the window,
  // and a window whose frame passes the desktop's edge is made smaller once;
  // true when it was.
  bool fitFrame(SDL_Window* window) {
    if (!known_ || framed_ || frames_-- <= 0) return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 || top + left + bottom + right == 0)
      return false;
    framed_ = true;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return false;
    Area inside{desktop_.x + left, desktop_.y + top, desktop_.width - left - right, desktop_.height - top - bottom};
    Area place = WindowArea(WindowScale(asked_, inside), inside);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (place.width >= width) return false;
    SDL_SetWindowSize(window, place.width, place.height);
    SDL_SetWindowPosition(window, place.x, place.y);
    return true;
  }

 private:
  int asked_;
  bool known_ = false;
  Area desktop_;
  bool framed_ = false;
  int frames_ = 60;  // about a second for the window manager to frame it
};

// The window's own thread: it alone calls SDL, so that drawing never holds
// up the program.
class WindowThread {
 public:
  WindowThread(Exchange& exchange, int scale, const std::string& title) : exchange_(exchange) {
    std::promise<std::string> opened;
    std::future<std::string> result = opened.get_future();
    thread_ = std::thread([this, scale, title, &opened] { run(scale, title, opened); });
    error_ = result.get();
  }
  ~WindowThread() {
    stop_ = true;
    thread_.join();
  }
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  const std::string& error() const { return error_; }

 private:
  void run(int scale, const std::string& title, std::promise<std::string>& opened) {
    // The display libraries' own complaints (authorization, missing
    // extensions) stay off the terminal; SDL's reason is reported instead.
    std::optional<QuietStandardError> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      quiet.reset();  // before the program's thread goes on
      opened.set_value(SDL_GetError());
      return;
    }
    DesktopPlace desktop(scale);
    Area place = desktop.window();
    std::unique_ptr<SDL_Window, SdlDeleter> window(
        SDL_CreateWindow(title.c_str(), place.x, place.y, place.width, place.height, SDL_WINDOW_RESIZABLE));
    if (window) SDL_SetWindowMinimumSize(window.get(), Width, Height);
    if (!window || !SDL_GetWindowSurface(window.get())) {
      std::string error = SDL_GetError();
      window.reset();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      quiet.reset();
      opened.set_value(error);
      return;
    }
    quiet.reset();
    opened.set_value("");
    loop(window.get(), desktop);
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // About sixty times a second: events, then the picture if a new one came.
  void loop(SDL_Window* window, DesktopPlace& desktop) {
    ShownBytes shown{};
    std::string title;
    bool drawn = false;
    int settling = 0;
    while (!stop_) {
      SDL_Event event;
      bool redraw = false;
      if (SDL_WaitEventTimeout(&event, 16)) {
        do redraw |= handle(window, event);
        while (SDL_PollEvent(&event));
      }
      // A resize the window asks for itself is carried out by the window
      // manager in its own time, which can clear what was drawn after it:
      // drawn again for a little while.
      if (desktop.fitFrame(window)) settling = 30;
      if (exchange_.take(shown, title)) {
        SDL_SetWindowTitle(window, title.c_str());
        redraw = true;
      }
      if (redraw || !drawn || settling-- > 0) drawn = draw(window, shown);
    }
  }

  // Returns whether the window needs drawing anew.
  bool handle(SDL_Window* window, const SDL_Event& event) {
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      exchange_.close();
    } else if (event.type == SDL_KEYDOWN) {
      if (TogglesFullScreen(event.key.keysym)) {
        if (!event.key.repeat) {
          bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
          SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
      } else if (event.key.keysym.sym == SDLK_c && (event.key.keysym.mod & KMOD_CTRL)) {
        std::raise(SIGINT);  // Ctrl-C ends the run here as it does in a terminal
      } else if (std::optional<uint16_t> key = BiosKeyOf(event.key.keysym)) {
        exchange_.pushKey(*key);
      } else {
        exchange_.pushKey(0);  // a key the handheld lacks still ends a standing picture
      }
    }
    return event.type == SDL_WINDOWEVENT;
  }

  // Each screen pixel as a square of whole window pixels, sharp, at the
  // largest scale the window takes, centred on black.
  static bool draw(SDL_Window* window, const ShownBytes& screen) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || surface->format->BytesPerPixel != 4) return false;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_LockSurface(surface) != 0) return false;
    uint32_t colour[4];
    for (int v = 0; v < 4; ++v) colour[v] = SDL_MapRGB(surface->format, GreyOfValue[v], GreyOfValue[v], GreyOfValue[v]);
    Area area = ScreenArea(surface->w, surface->h);
    int scale = area.width / Width;
    // Only what lies inside the window is drawn: a window smaller than the screen cuts it.
    int left = std::max(0, area.x), right = std::min(surface->w, area.x + area.width);
    int top = std::max(0, area.y), bottom = std::min(surface->h, area.y + area.height);
    auto line = [surface](int y) {
      return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch);
    };
    for (int y = top; y < bottom; ++y) {
      if (y > top && (y - area.y) % scale != 0) {
        std::copy(line(y - 1) + left, line(y - 1) + right, line(y) + left);  // the same screen row again
        continue;
      }
      int row = (y - area.y) / scale;
      for (int x = left; x < right; ++x) line(y)[x] = colour[Shown::ValueAt(screen.data(), (x - area.x) / scale, row)];
    }
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
    return true;
  }

  Exchange& exchange_;
  std::atomic<bool> stop_{false};
  std::string error_;
  std::thread thread_;
};

class SdlWindow {
 public:
  SdlWindow(const MachineLink& handheld, std::unique_ptr<Exchange> exchange, std::unique_ptr<WindowThread> thread)
      : handheld_(handheld), exchange_(std::move(exchange)), thread_(std::move(thread)) {}

  // While the program draws: at most once a frame, a copy of the screen for
  // the window's thread, and the keys typed meanwhile into the buffer.
  void onActivity() {
    if (!pacer_.due()) return;
    present();
    for (uint16_t key : exchange_->waitForKeys(std::chrono::milliseconds(0))) type(key);
  }

  void waitForKeys(std::chrono::milliseconds limit) {
    present();
    for (uint16_t key : exchange_->waitForKeys(limit)) type(key);
  }

  bool closed() const { return exchange_->closed(); }

  void present() { exchange_->publish(handheld_.screen(), Title(handheld_)); }

  void linger() {
    present();
    exchange_->waitForPressOrClose();
  }

 private:
  void type(uint16_t key) const {
    if (key) handheld_.type(key);
  }

  MachineLink handheld_;
  std::unique_ptr<Exchange> exchange_;
  std::unique_ptr<WindowThread> thread_;  // declared after the exchange it uses, so it ends first
  FramePacer pacer_;
};

// Null, with the reason, when no window can be opened.
std::unique_ptr<SdlWindow> Open(const MachineLink& handheld, int scale, std::string& why) {
  // SDL is started only on a server that answers, and only with its driver,
  // so that it neither waits on a dead one nor tries others noisily. A driver
  // the person chose themselves is left to SDL.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  std::string place = chosen && *chosen ? std::string("SDL_VIDEODRIVER=") + chosen : "";
  if (place.empty()) {
    DisplayServer server = ProbeDisplayServer();
    if (server.driver.empty()) {
      why = server.why;
      return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, server.driver.c_str());
    place = server.name;
  }
  // SIGINT and SIGTERM stay the host's, which ends the run by them at once;
  // SDL would turn them into a close of the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  auto exchange = std::make_unique<Exchange>();
  auto thread = std::make_unique<WindowThread>(*exchange, scale, Title(handheld));
  if (!thread->error().empty()) {
    why = "no window on " + place + ": " + thread->error();
    return nullptr;
  }
  auto window = std::make_unique<SdlWindow>(handheld, std::move(exchange), std::move(thread));
  window->present();
  return window;
}

// An automatic choice goes on to the terminal when no window opens, and
// tells nothing of why.
std::unique_ptr<SdlWindow> OpenWindow(const PexloFrontendRequest& request, const MachineLink& handheld,
                                      std::string& why) {
  std::string reason;
  std::unique_ptr<SdlWindow> window = Open(handheld, request.scale, reason);
  if (!request.automatic) why = reason;
  return window;
}

}  // namespace

}  // namespace frontends

PEXLO_FRONTEND_ENTRY(window, frontends::OpenWindow);
