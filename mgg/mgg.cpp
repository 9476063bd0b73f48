#include "mgg/mgg.h"

#include <bit>
#include <cerrno>
#include <cstdio>

#include "driver/program_state.h"
#include "driver/split_path.h"
#include "platform/platform.h"
#include "power/keyboard.h"
#include "screen/screen_memory.h"

static_assert(std::endian::native == std::endian::little, "MGG words are little-endian as this machine's");

namespace {

enum { DirSize = 80, NameSize = 14, BaseSize = 10, ExtSize = 6, OutSize = 80, TempTries = 100 };

// The MGG file's buffer, larger than a whole written file (4 + 240 x 256
// bytes): the file goes out in one write, and comes in with one read.
char gMggFileBuffer[65536];

// A temporary name that failed this way may be taken, or be something
// else than a file (a folder, a FIFO, a dangling link): another may work.
bool AnotherNameMayWork(int error) {
  return error == EEXIST || error == EISDIR || error == ENXIO || error == ELOOP || error == ETXTBSY ||
         error == EBUSY || error == EAGAIN;
}

// Creates a new file next to the output under a name no file has, never
// following an existing one: the output's base with the extension "$$$",
// then "$01" to "$99", so that it is never longer than the output's name.
// Its name is left in temp.
FILE* CreateTemp(const char* dir, const char* base, char* temp) {
  for (unsigned n = 0; n < TempTries; ++n) {
    char ext[ExtSize];
    if (n == 0)
      std::snprintf(ext, sizeof ext, ".$$$");
    else
      std::snprintf(ext, sizeof ext, ".$%02u", n);
    if (!JoinPath(temp, OutSize, dir, base, ext)) return nullptr;
    errno = 0;
    if (FILE* file = DosOpen(temp, "wbx")) return file;
    if (!AnotherNameMayWork(errno)) return nullptr;
  }
  return nullptr;
}

bool WriteScreen(FILE* file) {
  const MggHeader header{MggMark, MggRows};
  if (std::fwrite(&header, 1, sizeof header, file) != sizeof header) return false;
  for (int r = 0; r < MggRows; ++r)
    if (std::fwrite(ScreenRow(r), 1, ScreenRowStride, file) != ScreenRowStride) return false;
  return true;
}

}  // namespace

void SaveToMgg(const char* pictureName) {
  char dir[DirSize], file[NameSize], base[BaseSize], ext[ExtSize], out[OutSize], temp[OutSize];
  if (!SplitPath(pictureName, dir, DirSize, file, NameSize) || !SplitExt(file, base, BaseSize, ext, ExtSize) ||
      !JoinPath(out, OutSize, dir, base, MggExtension)) {
    DosPrintf("File Save Fail: %s\n", pictureName);
    return;
  }
  if (gProgram.gDebug) DosPrintf("Save To MGG file mode\ninfile=%s\nOutFile = %s\n", pictureName, out);
  FILE* output = CreateTemp(dir, base, temp);
  if (!output) {
    DosPrintf("File Save Fail: %s\n", out);
    return;
  }
  // The old file is replaced only by a complete new one.
  std::setvbuf(output, gMggFileBuffer, _IOFBF, sizeof gMggFileBuffer);
  bool written = WriteScreen(output);
  bool closed = std::fclose(output) == 0;
  if (!written || !closed) {
    DosRemove(temp);
    DosPrintf("SaveToMgg() : file wirte error\n");
    return;
  }
  if (DosRename(temp, out) != 0) {
    DosRemove(temp);
    DosPrintf("File Save Fail: %s\n", out);
  }
}

int ShowMgg(const char* name) {
  FILE* file = DosOpen(name, "rb");
  if (!file) {
    DosPrintf("%s can't open\n", name);
    mbGetKey();
    return 1;
  }
  std::setvbuf(file, gMggFileBuffer, _IOFBF, sizeof gMggFileBuffer);
  MggHeader header{};
  if (std::fread(&header, 1, sizeof header, file) != sizeof header || header.mark != MggMark) {
    DosPrintf("%s isn't MGG format\n", name);
    std::fclose(file);
    mbGetKey();
    return 1;
  }
  unsigned rows = header.rows;
  // Rows past 240 go on into the hidden rows and stop at the end of the memory;
  // bytes the file lacks read as the end-of-file value's low byte, FFh.
  for (unsigned r = 0; r < rows && r < ScreenMemorySize / ScreenRowStride; ++r) {
    uint8_t row[ScreenRowStride];
    size_t have = std::fread(row, 1, sizeof row, file);
    uint8_t* screen = ScreenRow(static_cast<int>(r));
    for (int i = 0; i < ScreenRowBytes; ++i) screen[i] = static_cast<size_t>(i) < have ? row[i] : 0xFF;
  }
  std::fclose(file);
  return 1;
}
