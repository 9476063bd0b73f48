/*
 * Turns printf-style events into lines for the sink, and makes a sink that appends them to a file.
 * Copies of that sink share one open file, which closes with the last copy.
 */
#include "machine/trace.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace machine {

void Trace::format(const char* fmt, ...) const {
  if (!sink_) return;
  char text[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  sink_(text);
}

Trace::Sink AppendToFile(const std::string& path) {
  std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "a"), [](std::FILE* f) {
    // A shared_ptr runs its deleter even on the null of a failed fopen.
    if (f) std::fclose(f);
  });
  if (!file) throw std::runtime_error("cannot open trace file " + path);
  return [file](const std::string& text) {
    std::fputs(text.c_str(), file.get());
    std::fputc('\n', file.get());
    std::fflush(file.get());
  };
}

std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04Xh", value);
  return text;
}

}  // namespace machine
