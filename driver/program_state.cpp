/*
 * Holds the one state record; assigning a value-initialised one clears it whole.
 */
#include "driver/program_state.h"

ProgramState gProgram;

void ResetProgramState() { gProgram = ProgramState{}; }
