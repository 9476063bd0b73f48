// What a decoding process may do beyond reading the pictures it is handed:
// no temporary file, no path relative to a folder of the user's, no core
// file, and no new process.
#pragma once

namespace decoder {

// Before the imaging library starts, which reads the temporary folder once.
void PrepareProcess();

// Once the library has started: no program can be run or process started
// from here on. False when the kernel refuses the filter.
bool ForbidNewProcesses();

}  // namespace decoder
