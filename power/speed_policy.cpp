/*
 * Keeps a pair of speed codes in gProgram and applies one on request, rebuilding the pair when the
 * power source has changed since the last call.
 */
#include "power/speed_policy.h"

#include "driver/program_state.h"
#include "platform/platform.h"
#include "power/battery_ui.h"
#include "power/machine_check.h"
#include "power/mgbatt.h"

void mbUpdateSpeedTable() {
  bool external = gProgram.gInfo.externalPower != 0;
  if (gProgram.gMachineKind == MachineMobileGear) {
    gProgram.gWorkSpeed = external ? 0 : (gProgram.gOptBoost ? 0 : 1);
    gProgram.gWaitSpeed = external ? 2 : 5;
  } else {
    gProgram.gWorkSpeed = external ? 1 : (gProgram.gOptBoost ? 1 : 2);
    gProgram.gWaitSpeed = external ? 2 : 5;
  }
  gProgram.gSpeedPairSet = 1;
}

int mbSetCpuSpeed(uint16_t selector) {
  // Lets mbGetKey run before the start has chosen a pair, or where it never does.
  if (!gProgram.gSpeedPairSet) return 0;
  MgBattInfo now{};
  if (mblGetInfo(&now) != 0) {
    DosPrintf("mbSetCpuSpeed() : lmbGetInfo() error\n");
    // The service failed, so later calls go to the ports.
    gProgram.gMgBattPresent = 0;
    return 0;
  }
  if (now.externalPower != gProgram.gInfo.externalPower) {
    gProgram.gInfo.externalPower = now.externalPower;
    mbUpdateSpeedTable();
  }
  gProgram.gInfo.cpuSpeed = selector ? gProgram.gWaitSpeed : gProgram.gWorkSpeed;
  if (mblSetCpuSpeed(&gProgram.gInfo) != 0) return 0;
  return 1;
}
