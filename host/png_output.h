// The run's pictures as PNG files, an output beside the window and the
// terminal: the screen each time the program starts waiting for a key
// (--frames), the screen left at the end (--snapshot) and every picture the
// run showed on one sheet (--contact-sheet). Built into the program, so that
// a run that writes only these loads no display library.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/contact_sheet.h"
#include "host/host_outputs.h"
#include "machine/machine.h"

namespace host {

// Empty when the frames can be written to folder (made first if need be);
// else the reason.
std::string CannotWriteFrames(const std::string& folder);

// The files asked for; an empty path asks for nothing.
struct PngPaths {
  std::string snapshot;
  std::string frames;
  std::string contactSheet;
};

class PngOutput {
 public:
  // A write that fails is told to outputs.
  PngOutput(const machine::ScreenBytes& screen, HostOutputs& outputs, PngPaths paths);

  // The keyboard's wait hook that writes the next frame; empty without frames.
  std::function<void()> frameHook() const;
  // The keyboard's read hook: a key taken may end the picture shown, whose
  // screen the contact sheet keeps. Empty without a sheet.
  std::function<void()> keyHook();
  // The contact sheet, told of each picture by the run's outcomes; null without one.
  ContactSheet* sheet() { return sheet_ ? &*sheet_ : nullptr; }
  // The screen as the run leaves it, and the contact sheet.
  void writeAtEnd() const;

 private:
  const machine::ScreenBytes& screen_;
  HostOutputs& outputs_;
  PngPaths paths_;
  std::optional<ContactSheet> sheet_;
};

}  // namespace host
