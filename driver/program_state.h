// Every program-wide variable back to the value a newly loaded program has:
// zero, null and empty, as the loader leaves static storage.
#pragma once

void ResetProgramState();
