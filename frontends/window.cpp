#include "frontends/window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "frontends/sdl_keys.h"

namespace frontends {

namespace {

constexpr int Width = 640;
constexpr int Height = 240;

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// SDL's video subsystem, up for as long as the window lives.
class VideoSubsystem {
 public:
  VideoSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  ~VideoSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

class SdlWindow final : public Window {
 public:
  SdlWindow(machine::Machine& handheld, std::unique_ptr<VideoSubsystem> video, std::unique_ptr<SDL_Window, SdlDeleter> window,
            std::unique_ptr<SDL_Renderer, SdlDeleter> renderer, std::unique_ptr<SDL_Texture, SdlDeleter> texture)
      : handheld_(handheld), video_(std::move(video)), window_(std::move(window)), renderer_(std::move(renderer)),
        texture_(std::move(texture)) {
    present();
  }

  void onActivity() override {
    if (!pacer_.due()) return;
    pump(nullptr);
    present();
  }

  void waitForKeys(machine::Keyboard& keyboard, std::chrono::milliseconds limit) override {
    present();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(limit.count()))) handle(event, &keyboard);
    pump(&keyboard);
  }

  bool closed() const override { return closed_; }

  // Draws the shown part of screen memory when it or the title changed.
  void present() override {
    const machine::ScreenBytes& screen = handheld_.screen();
    std::string title = StatusText(handheld_);
    if (title != title_) SDL_SetWindowTitle(window_.get(), (title_ = title).c_str());
    if (std::equal(shown_.begin(), shown_.end(), screen.begin()) && !exposed_) return;
    std::copy_n(screen.begin(), shown_.size(), shown_.begin());
    exposed_ = false;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        uint8_t grey = GreyOfValue[(screen[256 * y + x / 4] >> (2 * (x % 4))) & 3];
        pixels_[y * Width + x] = 0xFF000000u | grey << 16 | grey << 8 | grey;
      }
    SDL_UpdateTexture(texture_.get(), nullptr, pixels_.data(), Width * 4);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
  }

  void linger() override {
    keyPressed_ = false;
    while (!closed_ && !keyPressed_) {
      present();
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, 100)) handle(event, nullptr);
    }
  }

 private:
  // Handles every waiting event; keys go to the keyboard when one is given.
  void pump(machine::Keyboard* keyboard) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, keyboard ? keyboard : &handheld_.keyboard());
  }

  void handle(const SDL_Event& event, machine::Keyboard* keyboard) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closed_ = true;
    } else if (event.type == SDL_WINDOWEVENT) {
      exposed_ = true;  // shown again, resized or uncovered: draw anew
    } else if (event.type == SDL_KEYDOWN) {
      keyPressed_ = true;
      std::optional<uint16_t> key = BiosKeyOf(event.key.keysym);
      if (key && keyboard) keyboard->type(*key);
    }
  }

  machine::Machine& handheld_;
  std::unique_ptr<VideoSubsystem> video_;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(Width * Height);
  FramePacer pacer_;
  std::vector<uint8_t> shown_ = std::vector<uint8_t>(256 * Height);
  std::string title_;
  bool exposed_ = true;
  bool closed_ = false;
  bool keyPressed_ = false;
};

}  // namespace

std::unique_ptr<Window> Window::Open(machine::Machine& handheld, int scale, std::string& why) {
  auto video = std::make_unique<VideoSubsystem>();
  if (!video->ok()) {
    why = SDL_GetError();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  std::unique_ptr<SDL_Window, SdlDeleter> window(SDL_CreateWindow(StatusText(handheld).c_str(), SDL_WINDOWPOS_CENTERED,
                                                                  SDL_WINDOWPOS_CENTERED, Width * scale, Height * scale, 0));
  if (!window) {
    why = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer(SDL_CreateRenderer(window.get(), -1, 0));
  if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer) {
    why = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SDL_Texture, SdlDeleter> texture(
      SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height));
  if (!texture) {
    why = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SdlWindow>(handheld, std::move(video), std::move(window), std::move(renderer),
                                     std::move(texture));
}

}  // namespace frontends
