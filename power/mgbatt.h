// The battery service client: the installation check, the three operations
// on the power information record, and the power controller's ports that
// serve when no service is loaded.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The power information record exchanged with the battery service.
struct MgBattInfo {
  uint16_t cpuSpeed;         // word 0: CPU speed code
  uint16_t speedSetting;     // word 1: travels with the speed
  uint16_t serviceWords[5];  // words 2-6: the service's own
  uint16_t externalPower;    // word 7: non-zero on external power
  uint16_t indicator1Shown;  // words 8-10: first indicator
  uint16_t indicator1X;
  uint16_t indicator1Y;
  uint16_t indicator2Shown;  // words 11-13: second indicator
  uint16_t indicator2X;
  uint16_t indicator2Y;
};
static_assert(sizeof(MgBattInfo) == 28, "the record is fourteen words");

uint16_t mbFindMgBatt();
uint16_t mblGetInfo(MgBattInfo* info);
uint16_t mblSetIndicator(MgBattInfo* info);
uint16_t mblSetCpuSpeed(MgBattInfo* info);
// The service's own indicator call, even after the ports took over: what the
// service was told to hide, only the service can show again.
uint16_t mblServiceSetIndicator(MgBattInfo* info);

uint16_t mbPortGetCpuSpeed();
void mbPortSetCpuSpeed(uint16_t code);
uint16_t mbPortGetPower();
