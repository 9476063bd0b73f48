#include "power/speed_policy.h"

#include "driver/options.h"
#include "platform/platform.h"
#include "power/battery_ui.h"
#include "power/machine_check.h"
#include "power/mgbatt.h"

uint16_t gWorkSpeed;
uint16_t gWaitSpeed;
uint16_t gSpeedPairSet;

void mbUpdateSpeedTable() {
  bool external = gInfo.externalPower != 0;
  if (gMachineKind == MachineMobileGear) {
    gWorkSpeed = external ? 0 : (gOptBoost ? 0 : 1);
    gWaitSpeed = external ? 2 : 5;
  } else {
    gWorkSpeed = external ? 1 : (gOptBoost ? 1 : 2);
    gWaitSpeed = external ? 2 : 5;
  }
  gSpeedPairSet = 1;
}

int mbSetCpuSpeed(uint16_t selector) {
  if (!gSpeedPairSet) return 0;
  MgBattInfo now{};
  if (mblGetInfo(&now) != 0) {
    DosPrintf("mbSetCpuSpeed() : lmbGetInfo() error\n");
    gMgBattPresent = 0;
    return 0;
  }
  if (now.externalPower != gInfo.externalPower) {
    gInfo.externalPower = now.externalPower;
    mbUpdateSpeedTable();
  }
  gInfo.cpuSpeed = selector ? gWaitSpeed : gWorkSpeed;
  if (mblSetCpuSpeed(&gInfo) != 0) return 0;
  return 1;
}
