// The emulated handheld: screen memory, keyboard, power controller, battery
// service, DOS files and directory search, heaps, behind a table of
// interrupts and a table of I/O ports.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "machine/battery_service.h"
#include "machine/console.h"
#include "machine/dir_search.h"
#include "machine/dos_files.h"
#include "machine/file_events.h"
#include "machine/far_memory.h"
#include "machine/heaps.h"
#include "machine/keyboard.h"
#include "machine/machine_config.h"
#include "machine/power_controller.h"
#include "machine/registers.h"
#include "machine/screen_watcher.h"
#include "machine/trace.h"

namespace machine {

using ScreenBytes = std::array<uint8_t, 0x10000>;

class Machine {
 public:
  static constexpr uint16_t ProgramSegment = 0x1000;

  explicit Machine(MachineConfig config, Trace trace = {}, Console console = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  ScreenBytes& screen() { return *screen_; }
  Keyboard& keyboard() { return keyboard_; }
  PowerController& controller() { return controller_; }
  BatteryService* battery() { return battery_.get(); }
  DosFiles& files() { return files_; }
  DirSearch& search() { return search_; }
  Heap& nearHeap() { return nearHeap_; }
  Heap& farHeap() { return farHeap_; }
  const Console& console() const { return console_; }
  const Trace& trace() const { return trace_; }
  const MachineConfig& config() const { return config_; }
  // The folder behind drive C: from the next run on.
  void setDriveC(std::filesystem::path folder) { config_.driveC = std::move(folder); }

  void interrupt(uint8_t n, Registers& regs);
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);
  // A far call with one far pointer argument on the stack: the arg bytes are
  // mapped into the program's segment for the call; returns AX.
  uint16_t farCall(FarAddress fn, uint8_t* arg, size_t size);
  // False when any byte lies outside mapped memory (dst is then zeroed).
  bool readFar(FarAddress at, void* dst, size_t n) const;

  // DOS files and directory search as the program reaches them, each told
  // to the file events, if any; errno is left as the operation left it.
  FILE* dosOpen(const std::string& dosName, const std::string& mode);
  int dosRename(const std::string& from, const std::string& to);
  int dosRemove(const std::string& dosName);
  uint16_t findFirst(const std::string& pattern, uint16_t attr, uint8_t* record);
  uint16_t findNext(uint8_t* record);
  void setFileEvents(FileEvents* events) { events_ = events; }

  void setWatcher(ScreenWatcher* watcher) { watcher_ = watcher; }
  // The program touched the machine: a front-end may show the screen now.
  void activity() {
    if (watcher_) watcher_->onActivity();
  }

 private:
  using InterruptHandler = std::function<void(Registers&)>;
  struct PortHandler {
    std::function<uint8_t()> in;
    std::function<void(uint8_t)> out;
  };
  void installInterrupts();
  void installPorts();

  MachineConfig config_;
  Trace trace_;
  Console console_;
  std::unique_ptr<ScreenBytes> screen_ = std::make_unique<ScreenBytes>();
  Keyboard keyboard_{trace_};
  PowerController controller_;
  FarMemory memory_;
  Stack stack_;
  std::unique_ptr<BatteryService> battery_;
  DosFiles files_{config_, trace_};
  DirSearch search_{files_, trace_};
  Heap nearHeap_{"near", 0x10000, trace_};
  Heap farHeap_{"far", 0x10000, trace_};
  std::map<uint8_t, InterruptHandler> interrupts_;
  std::map<uint16_t, PortHandler> ports_;
  ScreenWatcher* watcher_ = nullptr;
  FileEvents* events_ = nullptr;
};

}  // namespace machine
