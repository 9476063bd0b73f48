/*
 * Gives the fuzz targets a folder to write inputs into and runs the program on it inside the same
 * process. The folder is made on first use and lasts until the process ends, so files from one
 * input stay for the next unless overwritten. The machine, by contrast, is built anew for each
 * run.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/run.h"
#include "machine/machine.h"

namespace fuzzing {

namespace {

// The folder, removed with everything in it when the process ends.
struct Scratch {
  Scratch() {
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    path = (base / ("pexlo-fuzz-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(path);
  }
  ~Scratch() {
    // The error code keeps a failed removal from throwing out of the destructor, which would end
    // the process.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace

const std::string& ScratchFolder() {
  static const Scratch scratch;
  return scratch.path;
}

void WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
  // Truncating leaves no tail of a longer earlier input; folders in the name must already exist.
  std::ofstream out(std::filesystem::path(ScratchFolder()) / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void RunProgram(const std::vector<std::string>& args, const std::vector<std::vector<uint16_t>>& keys, bool utf8Names,
                host::PictureMaker maker) {
  machine::MachineConfig config;
  config.driveC = ScratchFolder();
  config.utf8HostNames = utf8Names;
  config.fileMaker = host::MakerOfPictures(std::move(maker));
  machine::Machine handheld(config);
  handheld.keyboard().setScript(keys);
  std::vector<std::string> all = {"pexlo"};
  all.insert(all.end(), args.begin(), args.end());
  host::RunProgram(handheld, all);
}

}  // namespace fuzzing
