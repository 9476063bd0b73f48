// The resident battery service: it answers the installation check on
// interrupt 2Fh and serves three far functions through a table in its own
// segment: read the power record, set the indicators, set the CPU speed.
#pragma once

#include <array>
#include <cstdint>

#include "machine/far_memory.h"
#include "machine/machine_config.h"
#include "machine/power_controller.h"
#include "machine/trace.h"

namespace machine {

struct Registers;

class BatteryService {
 public:
  static constexpr uint16_t Segment = 0xC800;
  static constexpr uint16_t RecordSize = 28;

  BatteryService(uint16_t version, const Faults& faults, PowerController& controller,
                 FarMemory& memory, const Trace& trace);
  ~BatteryService();
  BatteryService(const BatteryService&) = delete;
  BatteryService& operator=(const BatteryService&) = delete;

  // Interrupt 2Fh; answers only AX = 4D42h, BX = 0.
  void multiplex(Registers& regs) const;
  // True when fn is one of the service's entry points.
  bool owns(FarAddress fn) const;
  // Runs the entry at fn with the argument on the stack; returns AX.
  uint16_t call(FarAddress fn, const Stack& stack);

 private:
  enum Entry { GetInfo, SetIndicator, SetSpeed, EntryCount };
  uint8_t run(Entry entry, uint8_t* record);
  bool failsNow(Entry entry);

  uint16_t version_;
  const Faults& faults_;
  PowerController& controller_;
  FarMemory& memory_;
  const Trace& trace_;
  std::array<uint8_t, 16> table_{};
  std::array<unsigned, EntryCount> calls_{};
  std::array<uint16_t, 5> private_{80, 0, 0x0384, 0, 0};  // words 2-6: its own
  uint16_t setting_ = 0;                                    // word 1
  std::array<uint16_t, 2> shown_{1, 1};
  std::array<uint16_t, 2> x_{584, 616};
  std::array<uint16_t, 2> y_{0, 0};
};

}  // namespace machine
