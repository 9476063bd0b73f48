// The door on Linux: every call reaches the one emulated handheld.
#include "platform/platform.h"

#include <cstdarg>
#include <stdexcept>
#include <string>

#include "machine/machine.h"
#include "platform/door.h"

namespace {

// Held but not owned: nothing here frees it, so the host keeps the machine alive until it serves
// another or null.
machine::Machine* gServed = nullptr;

// Looked up at each call, so a new Serve takes effect at once; with no machine served it throws
// instead of dereferencing null.
machine::Machine& Served() {
  if (!gServed) throw std::logic_error("the door serves no machine");
  return *gServed;
}

}  // namespace

namespace platform {
void Serve(machine::Machine* served) { gServed = served; }
}  // namespace platform

DosRegs DosProgramRegs() {
  DosRegs regs{};
  regs.es = regs.ds = machine::Machine::ProgramSegment;
  return regs;
}

// Copies the registers in and back out, so regs carries both the request and the answer;
// mbKeyReady, for one, finds its result in zeroFlag.
void Int86(uint8_t n, DosRegs& regs) {
  machine::Registers r;
  r.ax = regs.ax, r.bx = regs.bx, r.cx = regs.cx, r.dx = regs.dx, r.es = regs.es, r.ds = regs.ds;
  r.zeroFlag = regs.zeroFlag;
  Served().activity();
  Served().interrupt(n, r);
  regs.ax = r.ax, regs.bx = r.bx, regs.cx = r.cx, regs.dx = r.dx, regs.es = r.es, regs.ds = r.ds;
  regs.zeroFlag = r.zeroFlag;
}

uint16_t DosFarCall(FarPtr fn, void* arg, size_t argSize) {
  return Served().farCall({fn.seg, fn.off}, static_cast<uint8_t*>(arg), argSize);
}

void DosReadFar(FarPtr src, void* dst, size_t n) { Served().readFar({src.seg, src.off}, dst, n); }

uint8_t DosInPort(uint16_t port) { return Served().in(port); }
void DosOutPort(uint16_t port, uint8_t value) { Served().out(port, value); }

uint8_t* DosScreenMemory() {
  Served().activity();
  return Served().screen().data();
}

FILE* DosOpen(const char* dosName, const char* mode) { return Served().open(dosName, mode); }
int DosRename(const char* fromName, const char* toName) {
  return Served().files().rename(fromName, toName);
}
int DosRemove(const char* dosName) { return Served().files().remove(dosName); }

uint16_t DosFindFirst(const char* pattern, uint16_t attr, uint8_t* record) {
  return Served().findFirst(pattern, attr, record);
}
uint16_t DosFindNext(uint8_t* record) { return Served().findNext(record); }

// A block must go back through the pair it came from, since near and far blocks are released to
// different heaps.
void* DosNearAlloc(size_t size) { return Served().nearHeap().allocate(size); }
void DosNearFree(void* block) { Served().nearHeap().release(block); }
void* DosFarAlloc(uint32_t size) { return Served().farHeap().allocate(size); }
void DosFarFree(void* block) { Served().farHeap().release(block); }

// Formats twice: the first pass only measures, the second fills a string of that size. A zero or
// negative length writes nothing and is returned as it is.
int DosPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The first pass uses args up, so the second needs a copy taken beforehand.
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    // One byte more for the NUL that vsnprintf writes: "42" has length 2, takes 3 bytes and is cut
    // back to 2.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(length));
    Served().console().write(text);
  }
  va_end(again);
  return length;
}
