#include "frontends/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "frontends/display_probe.h"
#include "frontends/sdl_keys.h"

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
    std::unique_ptr<SDL_Window, SdlDeleter> window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                                                    SDL_WINDOWPOS_CENTERED, Width * scale, Height * scale, 0));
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
    loop(window.get());
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // About sixty times a second: events, then the picture if a new one came.
  void loop(SDL_Window* window) {
    ShownBytes shown{};
    std::string title;
    bool drawn = false;
    while (!stop_) {
      SDL_Event event;
      bool redraw = false;
      if (SDL_WaitEventTimeout(&event, 16)) {
        do redraw |= handle(event);
        while (SDL_PollEvent(&event));
      }
      if (exchange_.take(shown, title)) {
        SDL_SetWindowTitle(window, title.c_str());
        redraw = true;
      }
      if (redraw || !drawn) drawn = draw(window, shown);
    }
  }

  // Returns whether the window needs drawing anew.
  bool handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      exchange_.close();
    } else if (event.type == SDL_KEYDOWN) {
      if (event.key.keysym.sym == SDLK_c && (event.key.keysym.mod & KMOD_CTRL)) {
        std::raise(SIGINT);  // Ctrl-C ends the run here as it does in a terminal
      } else if (std::optional<uint16_t> key = BiosKeyOf(event.key.keysym)) {
        exchange_.pushKey(*key);
      } else {
        exchange_.pushKey(0);  // a key the handheld lacks still ends a standing picture
      }
    }
    return event.type == SDL_WINDOWEVENT;
  }

  // Each screen pixel as a block of whole window pixels, sharp.
  static bool draw(SDL_Window* window, const ShownBytes& screen) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    uint32_t colour[4];
    for (int v = 0; v < 4; ++v) colour[v] = SDL_MapRGB(surface->format, GreyOfValue[v], GreyOfValue[v], GreyOfValue[v]);
    int scale = std::max(1, std::min(surface->w / Width, surface->h / Height));
    for (int y = 0; y < Height; ++y) {
      auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * scale * surface->pitch);
      for (int x = 0; x < Width; ++x)
        std::fill_n(line + x * scale, scale, colour[Shown::ValueAt(screen.data(), x, y)]);
      for (int k = 1; k < scale; ++k)
        std::copy_n(line, Width * scale, reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(line) + k * surface->pitch));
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

class SdlWindow final : public Window {
 public:
  SdlWindow(const MachineLink& handheld, std::unique_ptr<Exchange> exchange, std::unique_ptr<WindowThread> thread)
      : handheld_(handheld), exchange_(std::move(exchange)), thread_(std::move(thread)) {}

  // While the program draws: at most once a frame, a copy of the screen for
  // the window's thread, and the keys typed meanwhile into the buffer.
  void onActivity() override {
    if (!pacer_.due()) return;
    present();
    for (uint16_t key : exchange_->waitForKeys(std::chrono::milliseconds(0))) type(key);
  }

  void waitForKeys(std::chrono::milliseconds limit) override {
    present();
    for (uint16_t key : exchange_->waitForKeys(limit)) type(key);
  }

  bool closed() const override { return exchange_->closed(); }

  void present() override { exchange_->publish(handheld_.screen(), Title(handheld_)); }

  void linger() override {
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

}  // namespace

std::unique_ptr<Window> Window::Open(const MachineLink& handheld, int scale, std::string& why) {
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

}  // namespace frontends
