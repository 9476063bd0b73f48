#include "host/decoder_loader.h"

#include <dlfcn.h>

#include <new>
#include <system_error>

#include "host/picture_decoding.h"

namespace host {

namespace {

// The made file's bytes, in the vector the machine then serves.
unsigned char* Allocate(void* context, size_t size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  try {
    bytes->resize(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
  return bytes->data();
}

}  // namespace

std::filesystem::path DecoderModulePath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return self.parent_path() / "pexlo_decoder.so";
}

machine::PictureMaker PictureMakerOf(PexloMakeFunction make, Fit fit) {
  int mode = FitMode(fit);
  return [make, mode](const std::filesystem::path& hostPath) {
    machine::MadePicture made;
    std::string refusal;
    OpenFile file = OpenForDecoding(hostPath, refusal);
    if (!file) return MadeOf(PexloRefused, std::move(made), refusal);
    char why[256] = "";
    int result = make(fileno(file.get()), mode, Allocate, &made.bytes, why, sizeof why);
    return MadeOf(result, std::move(made), why);
  };
}

PexloServeFunction LoadDecoderService(std::string& why) {
  // Kept loaded to the end of the process, as the imaging library expects.
  void* module = dlopen(DecoderModulePath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!module) {
    const char* error = dlerror();
    why = error ? error : "cannot load the decoder";
    return nullptr;
  }
  auto serve = reinterpret_cast<PexloServeFunction>(dlsym(module, "PexloServe"));
  if (!serve) why = "the decoder module has no entry";
  return serve;
}

}  // namespace host
