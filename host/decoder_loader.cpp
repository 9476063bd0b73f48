#include "host/decoder_loader.h"

#include <new>

#include "host/module_loader.h"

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

// The bytes as above, and whether the picture is still wanted.
struct Making {
  std::vector<uint8_t>* bytes;
  const std::atomic<bool>* stop;
};

unsigned char* AllocateFor(void* context, size_t size) { return Allocate(static_cast<Making*>(context)->bytes, size); }

int Stopped(void* context) { return static_cast<Making*>(context)->stop->load() ? 1 : 0; }

int FitOf(Fit fit) {
  switch (fit) {
    case Fit::Inside: return PexloFitInside;
    case Fit::Fill: return PexloFitFill;
    case Fit::None: break;
  }
  return PexloFitNone;
}

machine::MadePicture MadeOf(int result, machine::MadePicture made, const char* why) {
  if (result == PexloMadeBmp) {
    made.kind = machine::MadePicture::Kind::Made;
  } else if (result != PexloAsStored) {
    made.kind = machine::MadePicture::Kind::Refused;
    made.reason = why;
  }
  return made;
}

}  // namespace

machine::PictureMaker PictureMakerOf(PexloMakeFunction make, Fit fit) {
  int mode = FitOf(fit);
  return [make, mode](const std::filesystem::path& hostPath) {
    machine::MadePicture made;
    char why[256] = "";
    int result = make(hostPath.c_str(), mode, Allocate, &made.bytes, why, sizeof why);
    return MadeOf(result, std::move(made), why);
  };
}

StoppableMaker StoppableMakerOf(PexloMakeUntilFunction make, Fit fit, PexloTone tone) {
  int mode = FitOf(fit);
  return [make, mode, tone](const std::filesystem::path& hostPath, const std::atomic<bool>& stop) {
    machine::MadePicture made;
    Making making{&made.bytes, &stop};
    char why[256] = "";
    int result = make(hostPath.c_str(), mode, &tone, AllocateFor, Stopped, &making, why, sizeof why);
    return MadeOf(result, std::move(made), why);
  };
}

std::optional<Decoder> LoadDecoder(Fit fit, PexloTone tone, std::string& why) {
  // Kept loaded to the end of the process, as the imaging library expects.
  std::optional<Module> module = Module::Load("pexlo_decoder.so", why);
  if (!module) return std::nullopt;
  auto make = module->entry<PexloMakeUntilFunction>("PexloMakePictureUntil");
  auto start = module->entry<PexloStartFunction>("PexloStart");
  if (!make || !start) {
    why = module->path().string() + ": the decoder module has no entry";
    return std::nullopt;
  }
  // A library that cannot start refuses each picture with its reason.
  return Decoder{StoppableMakerOf(make, fit, tone), [start] { start(); }};
}

}  // namespace host
