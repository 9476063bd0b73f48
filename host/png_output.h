// The run's pictures as PNG files, an output beside the window and the
// terminal: the screen each time the program starts waiting for a key
// (--frames) and the screen left at the end (--snapshot). Built into the
// program, so that a run that writes only these loads no display library.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/host_outputs.h"
#include "machine/machine.h"

namespace host {

// Empty when the frames can be written to folder (made first if need be);
// else the reason.
std::string CannotWriteFrames(const std::string& folder);

class PngOutput {
 public:
  // Empty paths ask for nothing; a write that fails is told to outputs.
  PngOutput(const machine::ScreenBytes& screen, HostOutputs& outputs, std::string snapshot, std::string frames);

  // The keyboard's wait hook that writes the next frame; empty without frames.
  std::function<void()> frameHook() const;
  // The screen as the run leaves it.
  void writeSnapshot() const;

 private:
  const machine::ScreenBytes& screen_;
  HostOutputs& outputs_;
  std::string snapshot_;
  std::string frames_;
};

}  // namespace host
