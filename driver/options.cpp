/*
 * Prints the usage text and turns the leading arguments into flags in gProgram, plus a battery UI
 * mode for the caller. Some usage literals are split after a hex escape because a following letter
 * such as C would be read as another hex digit.
 */
#include "driver/options.h"

#include "driver/program_state.h"
#include "platform/platform.h"
#include "power/battery_ui.h"

namespace {

// The usage lines, code page 932.
const char* const UsageLines[] = {
    "pexlo ver 1.2 1998.1.8 by quelm",
    "usage:PEXLO -[k||z|r|w|s] <bmp file name>",
    "        -k  : \x82P\x96\x87\x82\xCC\x8AG\x82\xF0\x95\\\x8E\xA6\x82\xB7\x82\xE9\x96\x88\x82\xC9"
    "\x83L\x81[\x93\xFC\x97\xCD\x91\xD2\x82\xBF\x82\xB7\x82\xE9",
    "        -z  : \x82P\x89\xE6\x96\xCA\x82\xC9\x8E\xFB\x82\xDC\x82\xE7\x82\xC8\x82\xA2\x8F\xEA"
    "\x8D\x87\x82\xCC\x82\xB8\x82\xE8\x82\xB8\x82\xE8\x8B@\x94\\\x97}\x8E~",
    "        -r  : \x8FI\x97\xB9\x8E\x9E\x82\xC9\x8AG\x82\xF0\x8F\xC1\x82\xB3\x82\xC8\x82\xA2",
    "        -w  : \x95\xC7\x8E\x86\x83\x82\x81[\x83h\x81i\x89\xE6\x96\xCA\x83T\x83"
    "C\x83Y\x82\xE6\x82\xE8\x8F\xAC\x82\xB3\x82\xA2\x89\xE6\x91\x9C\x82\xCC\x8F\xEA\x8D\x87"
    "\x97L\x8C\xF8)",
    "        -s  : MGG \x8C`\x8E\xAE\x82\xC5 file save",
};

char FoldLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void PrintUsage() {
  for (const char* line : UsageLines) DosPrintf("%s\n", line);
}

const char* ReadOptions(int argc, char** argv, uint16_t* uiMode) {
  gProgram.gOptWaitKey = 0;
  gProgram.gOptWallpaper = 0;
  gProgram.gOptBoost = 0;
  *uiMode = UiModeRestore;
  int i = 1;
  // Reading stops at the first argument without a dash, so in "-w a.bmp -r" the -r is not seen.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    // Only the letter after the dash counts: "-kz" sets the key wait alone, and a bare "-" or an
    // unknown letter is passed over.
    switch (FoldLetter(argv[i][1])) {
      case 'b': gProgram.gOptBoost = 1; break;
      case 'd': gProgram.gDebug = 1; break;
      case 'k': gProgram.gOptWaitKey = 1; break;
      case 'r': *uiMode = UiModeKeep; break;
      case 's': gProgram.gOptSaveMgg = 1; break;
      case 'w': gProgram.gOptWallpaper = 1; break;
      case 'z': gProgram.gOptNoZuri = 1; break;
      default: break;
    }
  }
  return i < argc ? argv[i] : "";
}
