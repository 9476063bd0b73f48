// What the fuzz targets share: a scratch drive C: in memory, and one run of
// the real program on a fresh emulated handheld.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/watch/picture_opens.h"

namespace fuzzing {

// A folder of this process's own under /dev/shm (or the temporary folder).
const std::string& ScratchFolder();
void WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);

// Runs the program with these arguments (argument 0 added) and keys on a
// fresh machine whose drive C: is the scratch folder; the run starts from
// the program's start values, as every host run does. A picture maker, when
// given, makes the pictures it opens.
void RunProgram(const std::vector<std::string>& args, const std::vector<std::vector<uint16_t>>& keys,
                bool utf8Names = false, host::PictureMaker maker = {});

}  // namespace fuzzing
