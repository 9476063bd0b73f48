// Told of every DOS file operation and directory search the program asks
// for, with its result, so that the host can follow each picture's fate
// without changing anything the program sees.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace machine {

class FileEvents {
 public:
  virtual ~FileEvents() = default;
  // Find first (pattern given) or find next (pattern empty): error 0 and the
  // name found, or DOS's error code.
  virtual void searched(const std::string& pattern, uint16_t error, const std::string& found) = 0;
  // One file the program opened: the host file, and the descriptor behind
  // it (-1 when there is none), whose position a reader must leave alone.
  struct Opened {
    std::filesystem::path hostPath;
    int fd = -1;
  };
  // error is errno as the open left it; file is null when the open failed.
  virtual void opened(const std::string& dosName, const std::string& mode, int error, const Opened* file) = 0;
  // hostPath: the host file the renamed file now is, when the rename succeeded.
  virtual void renamed(const std::string& from, const std::string& to, int error,
                       const std::filesystem::path* hostPath) = 0;
  // lastError is errno as the program left it before the remove: the reason
  // of the failure that made it give up a file.
  virtual void removed(const std::string& dosName, bool ok, int lastError) = 0;
};

}  // namespace machine
