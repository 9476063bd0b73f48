/*
 * Connects the host to the decoder module in two ways. LoadDecoderService fetches the entry that a
 * decoding process serves from, while PictureMakerOf wraps a make entry to run in the calling
 * process.
 */
#include "host/decoder_loader.h"

#include <new>

#include "host/module_loader.h"
#include "host/picture_decoding.h"

namespace host {

namespace {

constexpr const char* DecoderModule = "pexlo_decoder.so";

// The made file's bytes, in the vector the machine then serves.
unsigned char* Allocate(void* context, size_t size) {
  // The context is the bytes vector of the picture that PictureMakerOf is making.
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  try {
    // Both failures of resize become null, so no exception passes through the module's code.
    bytes->resize(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
  return bytes->data();
}

}  // namespace

std::filesystem::path DecoderModulePath() { return ModulePath(DecoderModule); }

PictureMaker PictureMakerOf(PexloMakeFunction make, Fit fit) {
  int mode = FitMode(fit);
  return [make, mode](const std::filesystem::path& hostPath, int, std::string_view) {
    machine::MadePicture made;
    std::string refusal;
    OpenFile file = OpenForDecoding(hostPath, refusal);
    if (!file) return MadeOf(PexloRefused, std::move(made), refusal);
    // Starts empty, so a result without a reason gives an empty text.
    char why[256] = "";
    int result = make(fileno(file.get()), mode, nullptr, Allocate, &made.bytes, why, sizeof why);
    return MadeOf(result, std::move(made), why);
  };
}

PexloServeFunction LoadDecoderService(std::string& why) {
  std::optional<Module> module = Module::Load(DecoderModule, why);
  if (!module) return nullptr;
  auto serve = module->entry<PexloServeFunction>("PexloServe");
  // A module that loads but lacks the entry also gives null, with its path in the reason.
  if (!serve) why = module->path().string() + ": the decoder module has no entry";
  return serve;
}

}  // namespace host
