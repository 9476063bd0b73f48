/*
 * Plays a resident service that programs reach by far calls. The installation check hands out the
 * address of a table of entry points; a call to one of them is recognised by its address, and its
 * argument, a far pointer to a power record, is resolved to host memory and read or filled in.
 * Indicator and setting values written by one call are kept here and returned by later reads,
 * while the speed and the power source live in the power controller. Chosen calls can be made to
 * fail by their number.
 */
#include "machine/battery_service.h"

#include "machine/registers.h"

namespace machine {

namespace {

constexpr uint16_t EntryBase = 0x0100;
// The entries stand at 0100h, 0110h and 0120h, in the order of Entry, which also indexes
// EntryNames.
constexpr uint16_t EntryStride = 0x10;
constexpr const char* EntryNames[] = {"getinfo", "setindicator", "setspeed"};

// The power record's words: the speed code and the setting that travels
// with it, five of the service's own, the power source, and three for each
// of the two indicators (shown, left edge, top row).
enum RecordWord { WordSpeed = 0, WordSetting = 1, WordPrivate = 2, WordExternalPower = 7, WordIndicators = 8 };
enum IndicatorField { IndicatorShown = 0, IndicatorX = 1, IndicatorY = 2, IndicatorWords = 3 };
// The second indicator's top row is word 8 + 3 * 1 + 2 = 13, the last of the record's 28 bytes.
int IndicatorWord(int indicator, IndicatorField field) { return WordIndicators + IndicatorWords * indicator + field; }

uint16_t Word(const uint8_t* record, int n) { return LoadWord(record + 2 * n); }
void SetWord(uint8_t* record, int n, uint16_t value) { StoreWord(record + 2 * n, value); }

}  // namespace

BatteryService::BatteryService(uint16_t version, const Faults& faults,
                               PowerController& controller, FarMemory& memory,
                               const Trace& trace)
    : version_(version), faults_(faults), controller_(controller), memory_(memory),
      trace_(trace) {
  // Each table entry is a far pointer, offset word first and then segment. The mapping refers to
  // table_ inside this object, so the destructor must unmap it.
  for (int entry = 0; entry < EntryCount; ++entry) {
    StoreWord(&table_[4 * entry], static_cast<uint16_t>(EntryBase + EntryStride * entry));
    StoreWord(&table_[4 * entry + 2], Segment);
  }
  memory_.map(Segment, table_.data(), table_.size());
}

BatteryService::~BatteryService() { memory_.unmap(Segment); }

// Any other request leaves the registers as they were. ES:DX is the address of the entry table.
void BatteryService::multiplex(Registers& regs) const {
  if (regs.ax != 0x4D42 || regs.bx != 0) return;
  regs.ax = 0;
  regs.bx = 0x4D42;
  regs.cx = version_;
  regs.es = Segment;
  regs.dx = 0;
}

bool BatteryService::owns(FarAddress fn) const {
  // Offsets below the base are refused before the subtraction, which would wrap in 16 bits. 0110h
  // is entry 1, 0115h falls between entries, and 0130h would be entry 3, which does not exist.
  if (fn.seg != Segment || fn.off < EntryBase) return false;
  uint16_t rel = static_cast<uint16_t>(fn.off - EntryBase);
  return rel % EntryStride == 0 && rel / EntryStride < EntryCount;
}

// The result is in AL; AH carries the entry's own number, which callers ignore.
uint16_t BatteryService::call(FarAddress fn, const Stack& stack) {
  // fn must have passed owns(): the entry number taken from it indexes EntryNames unchecked.
  auto entry = static_cast<Entry>((fn.off - EntryBase) / EntryStride);
  FarAddress at{stack.peek(6), stack.peek(4)};
  uint8_t* record = memory_.resolve(at, RecordSize);
  // Stays 0xFF when the record's address does not resolve; run() is then skipped, so the call is
  // not counted towards the faults either.
  uint8_t result = 0xFF;
  if (record) {
    result = run(entry, record);
    trace_.format("call %s record=%04X:%04X w0=%u w1=%u w7=%u result=%u", EntryNames[entry],
                  at.seg, at.off, Word(record, WordSpeed), Word(record, WordSetting),
                  Word(record, WordExternalPower), result);
  } else {
    trace_.format("call %s record=%04X:%04X unmapped result=%u", EntryNames[entry], at.seg,
                  at.off, result);
  }
  // A successful GetInfo gives 0100h, a SetSpeed made to fail 0301h, and a SetIndicator with an
  // unmapped record 02FFh.
  return static_cast<uint16_t>((entry + 1) << 8 | result);
}

// Calls are counted from 1 for each entry separately, failed ones included: a set holding 2 makes
// only that entry's second call fail.
bool BatteryService::failsNow(Entry entry) {
  unsigned n = ++calls_[entry];
  const std::set<unsigned>& failing =
      entry == GetInfo ? faults_.getInfo
                       : entry == SetIndicator ? faults_.setIndicator : faults_.setSpeed;
  return failing.count(n) != 0;
}

uint8_t BatteryService::run(Entry entry, uint8_t* record) {
  // A call made to fail returns before the record or the service's state is touched.
  if (failsNow(entry)) return 1;
  switch (entry) {
    case GetInfo:
      SetWord(record, WordSpeed, controller_.speedCode());
      SetWord(record, WordSetting, setting_);
      for (int n = 0; n < static_cast<int>(private_.size()); ++n) SetWord(record, WordPrivate + n, private_[n]);
      SetWord(record, WordExternalPower, controller_.onExternalPower() ? 1 : 0);
      for (int i = 0; i < 2; ++i) {
        SetWord(record, IndicatorWord(i, IndicatorShown), shown_[i]);
        SetWord(record, IndicatorWord(i, IndicatorX), x_[i]);
        SetWord(record, IndicatorWord(i, IndicatorY), y_[i]);
      }
      return 0;
    case SetIndicator:
      for (int i = 0; i < 2; ++i) {
        shown_[i] = Word(record, IndicatorWord(i, IndicatorShown));
        x_[i] = Word(record, IndicatorWord(i, IndicatorX));
        y_[i] = Word(record, IndicatorWord(i, IndicatorY));
      }
      trace_.format("indicators %u,%u", shown_[0], shown_[1]);
      return 0;
    case SetSpeed:
      // Only words 0 and 1 are taken from the record; the power source and the service's own words
      // are ignored here.
      setting_ = Word(record, WordSetting);
      controller_.setSpeedCode(Word(record, WordSpeed));
      return 0;
    default:
      return 0xFF;
  }
}

}  // namespace machine
