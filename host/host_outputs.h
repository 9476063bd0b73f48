// The files the host writes beside the program's own: the trace, the
// snapshot, the frames and the screen dump. Each is checked before the run,
// so that a place that cannot be written stops it at once, and a write that
// fails later is reported once, naming the file.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "host/messages.h"
#include "machine/trace.h"

namespace host {

// Empty when a file can be written at path (it exists and may be written, or
// its folder exists and takes new files); else the reason.
std::string CannotWrite(const std::string& path);

class HostOutputs {
 public:
  explicit HostOutputs(HostMessages& messages) : messages_(messages) {}

  // A write to the file failed: said once for each file.
  void failed(const std::string& path, const std::string& reason);
  bool anyFailed() const { return !failed_.empty(); }

 private:
  HostMessages& messages_;
  std::set<std::string> failed_;
};

// A trace sink appending each line to a file, flushed line by line; a write
// that fails is told to outputs. Throws std::runtime_error (with the reason)
// when the file cannot be opened.
machine::Trace::Sink TraceFile(const std::string& path, HostOutputs& outputs);

}  // namespace host
