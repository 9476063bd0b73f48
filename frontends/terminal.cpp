// The screen in a terminal: as a picture where the terminal shows pictures
// (sixel, kitty, iTerm2), else as Unicode blocks in greys; keys in raw mode.
#include <chafa.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/frame_pacer.h"
#include "frontends/frontend_table.h"
#include "frontends/terminal_addressing.h"
#include "frontends/terminal_caps.h"
#include "frontends/terminal_keys.h"
#include "frontends/terminal_mode.h"
#include "frontends/terminal_pictures.h"
#include "frontends/terminal_session.h"
#include "frontends/terminal_text.h"

extern char** environ;

namespace frontends {

namespace {

using Shown = machine::ShownScreen;
constexpr int Width = Shown::Width;
constexpr int Height = Shown::Height;
constexpr unsigned KittyId = 1;
constexpr char BeginFrame[] = "\x1b[?2026h";  // synchronized update, where the terminal has it
constexpr char EndFrame[] = "\x1b[?2026l";
struct ChafaUnref {
  void operator()(ChafaTermInfo* p) const { chafa_term_info_unref(p); }
  void operator()(ChafaCanvasConfig* p) const { chafa_canvas_config_unref(p); }
  void operator()(ChafaCanvas* p) const { chafa_canvas_unref(p); }
  void operator()(ChafaSymbolMap* p) const { chafa_symbol_map_unref(p); }
};

// What the terminal database says the environment's terminal can do.
TerminalAbilities AbilitiesOf(ChafaTermInfo* info) {
  TerminalAbilities a;
  a.trueColor = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT);
  a.palette256 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256);
  a.palette16 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16);
  a.sixel = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
  a.kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
  a.iterm2 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
  return a;
}

ChafaCanvasMode CanvasModeOf(TerminalMode mode) {
  switch (mode) {
    case TerminalMode::TrueColor: return CHAFA_CANVAS_MODE_TRUECOLOR;
    case TerminalMode::Palette256: return CHAFA_CANVAS_MODE_INDEXED_240;  // the palette's own greys, not the system colours
    case TerminalMode::Palette16: return CHAFA_CANVAS_MODE_INDEXED_16;
    // The rest in the terminal's own two colours.
    case TerminalMode::Auto:
    case TerminalMode::Symbols:
    case TerminalMode::Sixel:
    case TerminalMode::Kitty:
    case TerminalMode::Iterm2: break;
  }
  return CHAFA_CANVAS_MODE_FGBG_BGFG;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// A terminal description that has every sequence, for a mode forced on a
// terminal whose description lacks it.
std::unique_ptr<ChafaTermInfo, ChafaUnref> RichInfo() {
  const char* kitty[] = {"TERM=xterm-kitty", "COLORTERM=truecolor", nullptr};
  std::unique_ptr<ChafaTermInfo, ChafaUnref> info(
      chafa_term_db_detect(chafa_term_db_get_default(), const_cast<char**>(kitty)));
  return info;
}

// The screen's block characters: with cells twice as tall as wide, 640 x 240
// takes 16 columns for 3 rows; at most a cell for 4 x 4 pixels, above the
// status line.
struct BlockGeometry {
  int cols, rows;
};
BlockGeometry BlocksIn(int cols, int rows) {
  cols = std::min(cols, Width / 4);
  rows = std::max(1, std::min(rows - 1, cols * 3 / 16));
  return {std::max(1, std::min(cols, rows * 16 / 3)), rows};
}

class ChafaTerminal {
 public:
  // utf8: the locale's text is UTF-8.
  ChafaTerminal(const MachineLink& handheld, TerminalMode forced, bool utf8)
      : handheld_(handheld), info_(chafa_term_db_detect(chafa_term_db_get_default(), environ)), utf8_(utf8) {
    abilities_ = AbilitiesOf(info_.get());
    // Asked unless a kitty picture is sure: a sixel picture needs the terminal's limit.
    bool maySixel = forced == TerminalMode::Sixel || (forced == TerminalMode::Auto && !abilities_.kitty);
    if (maySixel) ask(abilities_);
    mode_ = ChooseMode(forced, abilities_);
    TerminalAbilities characters = abilities_;
    characters.kitty = characters.sixel = characters.iterm2 = false;
    // Characters where a picture cannot be sized: in the best colours there are.
    blockMode_ = IsPictureMode(mode_) ? ChooseMode(TerminalMode::Auto, characters) : mode_;
    if (forced != TerminalMode::Auto) chafa_term_info_supplement(info_.get(), RichInfo().get());
    present();
  }

  void onActivity() {
    if (!pacer_.due()) return;
    readKeys(0);
    present();
  }

  void waitForKeys(std::chrono::milliseconds limit) {
    text_.waiting();
    present();
    if (readKeys(static_cast<int>(limit.count()))) text_.answered();
  }

  bool closed() const { return closed_; }
  bool ownsTerminal() const { return true; }
  void programText(std::string_view text) { text_.printed(text); }

  void present() {
    if (!session_.ready()) return;  // stopped, or continued in the background
    struct winsize size {};
    ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
    unsigned short cols = size.ws_col ? size.ws_col : 80, rows = size.ws_row ? size.ws_row : 24;
    const uint8_t* screen = handheld_.screen();
    bool whole = session_.takeRedraw() || cols != cols_ || rows != rows_ || size.ws_xpixel != xpixels_ ||
                 size.ws_ypixel != ypixels_;
    bool sameScreen = !shown_.empty() && std::equal(shown_.begin(), shown_.end(), screen);
    if (whole) {
      lines_.clear();  // draw everything
      session_.write("\x1b[2J");
    }
    cols_ = cols;
    rows_ = rows;
    xpixels_ = size.ws_xpixel;
    ypixels_ = size.ws_ypixel;
    if (!sameScreen || whole) {
      shown_.assign(screen, screen + Shown::Bytes);
      draw();
    }
    drawText(whole);
  }

  void linger() {
    while (!closed_) {
      present();
      struct pollfd in {STDIN_FILENO, POLLIN, 0};
      if (!session_.ready()) {
        poll(nullptr, 0, 100);
      } else if (poll(&in, 1, 100) > 0) {
        char discard[64];
        if (read(STDIN_FILENO, discard, sizeof discard) >= 0) return;  // the key ends it, unread by the shell
      }
    }
  }

 private:
  // Asks the terminal what it shows, waiting a short while for its answers;
  // keys typed meanwhile go on to the keyboard.
  void ask(TerminalAbilities& abilities) {
    session_.write(TerminalQuestions);
    std::string answers;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!ReadAnswers(answers, abilities)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      struct pollfd in {STDIN_FILENO, POLLIN, 0};
      if (left.count() <= 0 || poll(&in, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[256];
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) break;
      answers.append(buffer, static_cast<size_t>(n));
    }
    type(parser_.feed(answers));  // the answers themselves are no keys
  }

  // The picture's scale in this window, 0 when it must be drawn in characters.
  int pictureScale() const {
    if (!xpixels_ || !ypixels_ || rows_ < 2) return 0;
    int cellHeight = ypixels_ / rows_;
    return PictureScaleIn(mode_, abilities_, xpixels_, cellHeight * (rows_ - 1));  // the last line is the status line
  }

  // The lines the screen takes from the top.
  int screenRows() const {
    int scale = pictureScale();
    if (!scale) return BlocksIn(cols_, rows_).rows;
    int cellHeight = ypixels_ / rows_;
    return (Height * scale + cellHeight - 1) / cellHeight;
  }

  std::unique_ptr<ChafaCanvasConfig, ChafaUnref> config() {
    std::unique_ptr<ChafaCanvasConfig, ChafaUnref> config(chafa_canvas_config_new());
    chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SYMBOLS);
    chafa_canvas_config_set_canvas_mode(config.get(), CanvasModeOf(blockMode_));
    // Blocks, scaled down to fit: a cell is about twice as tall as wide.
    std::unique_ptr<ChafaSymbolMap, ChafaUnref> symbols(chafa_symbol_map_new());
    chafa_symbol_map_add_by_tags(symbols.get(), static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SPACE));
    chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
    BlockGeometry blocks = BlocksIn(cols_, rows_);
    chafa_canvas_config_set_geometry(config.get(), blocks.cols, blocks.rows);
    return config;
  }

  void draw() {
    std::string out = BeginFrame;
    if (int scale = pictureScale()) {
      out += "\x1b[H";
      if (mode_ == TerminalMode::Kitty) {
        out += KittyPicture(shown_.data(), scale, KittyId);
        session_.kittyShown();
      } else if (mode_ == TerminalMode::Sixel) {
        out += SixelPicture(shown_.data(), scale);
      } else {
        out += Iterm2Picture(shown_.data(), scale);
      }
    } else {
      out += drawBlocks();
    }
    out += EndFrame;
    session_.write(out);
  }

  // Only the lines that changed are written again.
  std::string drawBlocks() {
    std::vector<uint8_t> rgba(Width * Height * 4);
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        uint8_t grey = GreyOfValue[Shown::ValueAt(shown_.data(), x, y)];
        uint8_t* p = &rgba[(y * Width + x) * 4];
        p[0] = p[1] = p[2] = grey;
        p[3] = 0xFF;
      }
    auto settings = config();
    std::unique_ptr<ChafaCanvas, ChafaUnref> canvas(chafa_canvas_new(settings.get()));
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), Width, Height, Width * 4);
    GString* printed = chafa_canvas_print(canvas.get(), info_.get());
    std::string text(printed->str, printed->len);
    g_string_free(printed, TRUE);
    std::string out;
    std::vector<std::string> lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i < lines_.size() && lines_[i] == lines[i]) continue;
      out += "\x1b[" + std::to_string(i + 1) + ";1H" + lines[i] + "\x1b[0m";
    }
    lines_ = lines;
    return out;
  }

  // Below the screen, what the program printed since the last wait, its
  // last lines; the last line says what is shown, the power source and the
  // speed, or, where no line is free below the screen, the text's last line.
  void drawText(bool always) {
    int free = std::max(0, rows_ - 1 - screenRows());
    std::vector<std::string> lines = LastLines(text_.text(), cols_, free, utf8_);
    std::vector<std::string> last = LastLines(text_.text(), cols_, 1, utf8_);
    std::string bottom = free > 0 || last.empty() ? FitCells(handheld_.status(utf8_), cols_, utf8_) : last.back();
    std::string out;
    if (always || lines != textLines_) {
      for (int row = 0; row < free; ++row)
        out += "\x1b[" + std::to_string(rows_ - free + row) + ";1H\x1b[0m\x1b[2K" +
               (static_cast<size_t>(row) < lines.size() ? lines[row] : "");
      textLines_ = lines;
    }
    if (always || bottom != bottom_) out += "\x1b[" + std::to_string(rows_) + ";1H\x1b[0m\x1b[2K" + bottom;
    bottom_ = bottom;
    if (!out.empty()) session_.write(out);
  }

  // Keys from the terminal into the keyboard buffer; an Esc alone is told
  // from the start of a sequence by a short pause. True when a key was typed.
  bool readKeys(int waitMs) {
    if (!session_.ready()) {
      poll(nullptr, 0, waitMs);  // the terminal is the shell's until the run is in the foreground again
      return false;
    }
    struct pollfd in {STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, waitMs) <= 0) return parser_.pending() && type(parser_.timeout());
    char buffer[64];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      closed_ = true;  // the terminal has gone: every wait gets Esc
      return false;
    }
    bool typed = n > 0 && type(parser_.feed(std::string(buffer, static_cast<size_t>(n))));
    if (parser_.pending() && poll(&in, 1, 30) <= 0) typed |= type(parser_.timeout());
    return typed;
  }

  bool type(const std::vector<uint16_t>& keys) const {
    for (uint16_t key : keys) handheld_.type(key);
    return !keys.empty();
  }

  TerminalSession session_;  // first made and last undone: raw mode and the alternate screen
  MachineLink handheld_;
  std::unique_ptr<ChafaTermInfo, ChafaUnref> info_;
  bool utf8_;
  TerminalAbilities abilities_;
  TerminalMode mode_ = TerminalMode::Symbols;
  TerminalMode blockMode_ = TerminalMode::Symbols;
  TerminalKeyParser parser_;
  FramePacer pacer_;
  ProgramText text_;
  std::vector<uint8_t> shown_;
  std::vector<std::string> lines_, textLines_;
  std::string bottom_;
  int cols_ = 0, rows_ = 0;
  unsigned short xpixels_ = 0, ypixels_ = 0;
  bool closed_ = false;
};

// Null, with the reason, when standard input and output are no terminal
// that can show the run; an automatic choice does not say that they are none.
std::unique_ptr<ChafaTerminal> OpenTerminal(const PexloFrontendRequest& request, const MachineLink& handheld,
                                            std::string& why) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (!request.automatic) why = "standard input and output are not a terminal";
    return nullptr;
  }
  why = CannotAddressCursor(std::getenv("TERM"));
  if (!why.empty()) return nullptr;
  return std::make_unique<ChafaTerminal>(handheld, static_cast<TerminalMode>(request.terminal), request.utf8 != 0);
}

}  // namespace

}  // namespace frontends

PEXLO_FRONTEND_ENTRY(terminal, frontends::OpenTerminal);
