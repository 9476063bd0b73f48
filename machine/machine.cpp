/*
 * Wires the devices together and carries the program's calls to them. Interrupts and ports go
 * through tables filled in the constructor; an interrupt without an entry leaves the registers
 * alone, and a port without one reads as FFh. Far calls reach the battery service over the
 * emulated stack, with the argument mapped into far memory for the call. The DOS file and search
 * calls run the operation first, then report it to the file events, if set, and put errno back.
 * The handlers capture this, so the machine must stay where it was built.
 */
#include "machine/machine.h"

#include <cerrno>
#include <cstring>

namespace machine {

Machine::Machine(MachineConfig config, Trace trace, Console console)
    : config_(std::move(config)),
      trace_(std::move(trace)),
      console_(std::move(console)),
      controller_(trace_, config_.externalPower) {
  screen_->fill(0);
  if (config_.batteryVersion)
    battery_ = std::make_unique<BatteryService>(*config_.batteryVersion, config_.faults,
                                                controller_, memory_, trace_);
  farHeap_.setExhausted(config_.faults.farMemory);
  installInterrupts();
  installPorts();
}

void Machine::installInterrupts() {
  interrupts_[0x10] = [this](Registers& r) {
    // Function 0Fh alone is answered; NoVideoBios returns with AH still 0Fh, which tells it from
    // the other kinds.
    if (r.ah() != 0x0F || config_.kind == MachineKind::NoVideoBios) return;
    r.ax = 0x5003;  // 80 columns, mode 3
    // Clears BH, the active page, and keeps BL.
    r.bx &= 0x00FF;
  };
  interrupts_[0x16] = [this](Registers& r) {
    uint16_t key = 0;
    if (r.ah() == 0x01) {
      // A set zero flag means no key waits, and AX is then left as it was.
      r.zeroFlag = !keyboard_.peek(key);
      if (!r.zeroFlag) r.ax = key;
    } else if (r.ah() == 0x00) {
      r.ax = keyboard_.read();
    }
  };
  interrupts_[0x28] = [this](Registers&) { keyboard_.idle(); };
  interrupts_[0x2F] = [this](Registers& r) {
    if (battery_) battery_->multiplex(r);
  };
}

void Machine::installPorts() {
  ports_[PowerController::IndexPort] = {[this] { return controller_.readIndex(); },
                                        [this](uint8_t v) { controller_.writeIndex(v); }};
  ports_[PowerController::DataPort] = {[this] { return controller_.readData(); },
                                       [this](uint8_t v) { controller_.writeData(v); }};
}

void Machine::interrupt(uint8_t n, Registers& regs) {
  // The handler overwrites regs, so the trace needs a copy of what came in.
  Registers in = regs;
  auto handler = interrupts_.find(n);
  if (handler != interrupts_.end()) handler->second(regs);
  if (n == 0x10 || n == 0x2F)
    trace_.format("int %02Xh in AX=%04Xh BX=%04Xh out AX=%04Xh BX=%04Xh CX=%04Xh ES=%04Xh DX=%04Xh",
                  n, in.ax, in.bx, regs.ax, regs.bx, regs.cx, regs.es, regs.dx);
}

uint8_t Machine::in(uint16_t port) {
  auto handler = ports_.find(port);
  uint8_t value = handler != ports_.end() ? handler->second.in() : 0xFF;
  trace_.format("port in %02Xh=%02Xh", port, value);
  return value;
}

void Machine::out(uint16_t port, uint8_t value) {
  trace_.format("port out %02Xh=%02Xh", port, value);
  auto handler = ports_.find(port);
  if (handler != ports_.end()) handler->second.out(value);
}

uint16_t Machine::farCall(FarAddress fn, uint8_t* arg, size_t size) {
  memory_.map(ProgramSegment, arg, size);
  // The segment is pushed before the offset, so that the offset lies lower in memory, as in any
  // far pointer: ProgramSegment:0000, where arg was just mapped. The two pairs make four words,
  // which the loop below takes off again whether or not anything answered.
  stack_.push(ProgramSegment);
  stack_.push(0);
  stack_.push(ProgramSegment);  // return address
  stack_.push(0);
  // Stays the result when no battery service owns the address.
  uint16_t ax = 0xFFFF;
  if (battery_ && battery_->owns(fn)) {
    ax = battery_->call(fn, stack_);
  } else {
    trace_.format("far call %04X:%04X: no code there", fn.seg, fn.off);
  }
  for (int word = 0; word < 4; ++word) stack_.pop();  // retf, then the caller's add sp,4
  memory_.unmap(ProgramSegment);
  return ax;
}

bool Machine::readFar(FarAddress at, void* dst, size_t n) const {
  const uint8_t* src = memory_.resolve(at, n);
  if (!src) {
    std::fill_n(static_cast<uint8_t*>(dst), n, 0);
    return false;
  }
  std::copy_n(src, n, static_cast<uint8_t*>(dst));
  return true;
}

namespace {

// Keeps errno across a report, so that the program sees the operation's own.
class KeptErrno {
 public:
  // Has to be made right after the operation, before other code can change errno; the destructor
  // runs as the function returns, after the report.
  KeptErrno() : saved_(errno) {}
  ~KeptErrno() { errno = saved_; }
  int value() const { return saved_; }

 private:
  int saved_;
};

std::string FoundName(uint16_t error, const uint8_t* record) {
  // After a failed search the record is not read.
  if (error != 0) return "";
  const char* name = reinterpret_cast<const char*>(record + DirSearch::NameOffset);
  // The name ends at its zero byte or, lacking one, at the record's end.
  return std::string(name, strnlen(name, DirSearch::RecordSize - DirSearch::NameOffset));
}

}  // namespace

FILE* Machine::dosOpen(const std::string& dosName, const std::string& mode) {
  FileEvents::Opened opened;
  FILE* file = files_.open(dosName, mode, &opened.hostPath, &opened.fd);
  KeptErrno error;
  if (events_) events_->opened(dosName, mode, error.value(), file ? &opened : nullptr);
  return file;
}

int Machine::dosRename(const std::string& from, const std::string& to) {
  // Cleared so that an older error is not reported for a rename that leaves errno untouched.
  errno = 0;
  std::filesystem::path renamedTo;
  int result = files_.rename(from, to, events_ ? &renamedTo : nullptr);
  KeptErrno error;
  if (events_) events_->renamed(from, to, error.value(), result == 0 ? &renamedTo : nullptr);
  return result;
}

int Machine::dosRemove(const std::string& dosName) {
  // Read first, as the removal may overwrite it; the report gets this earlier value.
  int before = errno;
  int result = files_.remove(dosName);
  KeptErrno error;
  if (events_) events_->removed(dosName, result == 0, before);
  return result;
}

uint16_t Machine::findFirst(const std::string& pattern, uint16_t attr, uint8_t* record) {
  uint16_t error = search_.findFirst(pattern, attr, record);
  KeptErrno kept;
  if (events_) events_->searched(pattern, error, FoundName(error, record));
  return error;
}

uint16_t Machine::findNext(uint8_t* record) {
  uint16_t error = search_.findNext(record);
  KeptErrno kept;
  // No pattern is at hand here: the record alone carries the search on.
  if (events_) events_->searched("", error, FoundName(error, record));
  return error;
}

}  // namespace machine
