// The console and the command line in the host's locale: code page 932
// becomes UTF-8 on the way out, UTF-8 becomes code page 932 on the way in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace host {

bool LocaleIsUtf8();

// Writes the program's console bytes to standard output (or to `sink`),
// converted when asked; visible: control characters shown as escapes
// (standard output is a terminal).
class ConsoleOutput {
 public:
  using Sink = std::function<void(std::string_view)>;
  explicit ConsoleOutput(bool toUtf8, bool visible = false, Sink sink = nullptr)
      : toUtf8_(toUtf8), visible_(visible), sink_(std::move(sink)) {}
  void operator()(std::string_view bytes);

 private:
  void write(std::string_view text) const;

  bool toUtf8_;
  bool visible_;
  Sink sink_;
  std::string pending_;  // a lead byte whose second byte has not come yet
};

// Code page 932 text as UTF-8, a character that has no counterpart as "?".
std::string Cp932ToUtf8Lossy(std::string_view text);

// UTF-8 text in code page 932, as machine::Utf8ToCp932 makes it. ASCII,
// which both spell alike, passes without the converter, which is loaded only
// for the first text that needs it.
std::optional<std::string> ToCp932(std::string_view text);

}  // namespace host
