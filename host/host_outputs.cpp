/*
 * Checks places for output before a run and reports writes that fail during it. CannotWrite asks
 * the file system without creating anything: an existing file needs write permission, a new one a
 * folder that can be written and searched. The sink from TraceFile passes failures to HostOutputs,
 * where failed_ lets one message through for each path.
 */
#include "host/host_outputs.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace host {

namespace fs = std::filesystem;

std::string CannotWrite(const std::string& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) return "it is a folder";
  if (fs::exists(status)) return ::access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) return std::strerror(ENOENT);
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? "" : std::strerror(errno);
}

void HostOutputs::failed(const std::string& path, const std::string& reason) {
  if (!failed_.insert(path).second) return;
  messages_.say(path + ": " + reason);
}

// The sink's copies share the file, which closes with the last of them; outputs is held by
// reference and must outlive them all.
machine::Trace::Sink TraceFile(const std::string& path, HostOutputs& outputs) {
  std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "a"), [](std::FILE* f) {
    if (f) std::fclose(f);
  });
  if (!file) throw std::runtime_error(std::strerror(errno));
  return [file, path, &outputs](const std::string& text) {
    int kept = errno;  // the operation traced may be asked why it failed
    std::fputs(text.c_str(), file.get());
    std::fputc('\n', file.get());
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
      outputs.failed(path, std::string("the trace cannot be written: ") + std::strerror(errno));
      // The error flag sticks to the stream; once cleared, the next line is judged afresh.
      std::clearerr(file.get());
    }
    errno = kept;
  };
}

}  // namespace host
