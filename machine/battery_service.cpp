#include "machine/battery_service.h"

#include "machine/registers.h"

namespace machine {

namespace {

constexpr uint16_t EntryBase = 0x0100;
constexpr uint16_t EntryStride = 0x10;
constexpr const char* EntryNames[] = {"getinfo", "setindicator", "setspeed"};

uint16_t Word(const uint8_t* record, int n) { return LoadWord(record + 2 * n); }
void SetWord(uint8_t* record, int n, uint16_t value) { StoreWord(record + 2 * n, value); }

}  // namespace

BatteryService::BatteryService(uint16_t version, const Faults& faults,
                               PowerController& controller, FarMemory& memory,
                               const Trace& trace)
    : version_(version), faults_(faults), controller_(controller), memory_(memory),
      trace_(trace) {
  for (int entry = 0; entry < EntryCount; ++entry) {
    StoreWord(&table_[4 * entry], static_cast<uint16_t>(EntryBase + EntryStride * entry));
    StoreWord(&table_[4 * entry + 2], Segment);
  }
  memory_.map(Segment, table_.data(), table_.size());
}

BatteryService::~BatteryService() { memory_.unmap(Segment); }

void BatteryService::multiplex(Registers& regs) const {
  if (regs.ax != 0x4D42 || regs.bx != 0) return;
  regs.ax = 0;
  regs.bx = 0x4D42;
  regs.cx = version_;
  regs.es = Segment;
  regs.dx = 0;
}

bool BatteryService::owns(FarAddress fn) const {
  if (fn.seg != Segment || fn.off < EntryBase) return false;
  uint16_t rel = static_cast<uint16_t>(fn.off - EntryBase);
  return rel % EntryStride == 0 && rel / EntryStride < EntryCount;
}

// The result is in AL; AH carries the entry's own number, which callers ignore.
uint16_t BatteryService::call(FarAddress fn, const Stack& stack) {
  auto entry = static_cast<Entry>((fn.off - EntryBase) / EntryStride);
  FarAddress at{stack.peek(6), stack.peek(4)};
  uint8_t* record = memory_.resolve(at, RecordSize);
  uint8_t result = 0xFF;
  if (record) {
    result = run(entry, record);
    trace_.format("call %s record=%04X:%04X w0=%u w1=%u w7=%u result=%u", EntryNames[entry],
                  at.seg, at.off, Word(record, 0), Word(record, 1), Word(record, 7), result);
  } else {
    trace_.format("call %s record=%04X:%04X unmapped result=%u", EntryNames[entry], at.seg,
                  at.off, result);
  }
  return static_cast<uint16_t>((entry + 1) << 8 | result);
}

bool BatteryService::failsNow(Entry entry) {
  unsigned n = ++calls_[entry];
  const std::set<unsigned>& failing =
      entry == GetInfo ? faults_.getInfo
                       : entry == SetIndicator ? faults_.setIndicator : faults_.setSpeed;
  return failing.count(n) != 0;
}

uint8_t BatteryService::run(Entry entry, uint8_t* record) {
  if (failsNow(entry)) return 1;
  switch (entry) {
    case GetInfo:
      SetWord(record, 0, controller_.speedCode());
      SetWord(record, 1, setting_);
      for (int n = 0; n < 5; ++n) SetWord(record, 2 + n, private_[n]);
      SetWord(record, 7, controller_.onExternalPower() ? 1 : 0);
      for (int i = 0; i < 2; ++i) {
        SetWord(record, 8 + 3 * i, shown_[i]);
        SetWord(record, 9 + 3 * i, x_[i]);
        SetWord(record, 10 + 3 * i, y_[i]);
      }
      return 0;
    case SetIndicator:
      for (int i = 0; i < 2; ++i) {
        shown_[i] = Word(record, 8 + 3 * i);
        x_[i] = Word(record, 9 + 3 * i);
        y_[i] = Word(record, 10 + 3 * i);
      }
      trace_.format("indicators %u,%u", shown_[0], shown_[1]);
      return 0;
    case SetSpeed:
      setting_ = Word(record, 1);
      controller_.setSpeedCode(Word(record, 0));
      return 0;
    default:
      return 0xFF;
  }
}

}  // namespace machine
