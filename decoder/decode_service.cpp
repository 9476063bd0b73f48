// A decoding process's work: the pictures the host hands it, one at a time,
// each within its limits, each answered with its made BMP in a memfd.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "decoder/confinement.h"
#include "decoder/decode_channel.h"
#include "decoder/decoder_api.h"
#include "decoder/made_bmp.h"
#include "decoder/picture_formats.h"
#include "decoder/picture_limits.h"
#include "decoder/picture_pipeline.h"

namespace {

// The made BMP, written into a memfd that is handed to the host.
class SharedOutput {
 public:
  ~SharedOutput() {
    unmap();
    if (fd_ >= 0) close(fd_);
  }
  static unsigned char* Allocate(void* context, size_t size) { return static_cast<SharedOutput*>(context)->allocate(size); }
  void unmap() {
    if (at_ != MAP_FAILED) munmap(at_, size_);
    at_ = MAP_FAILED;
  }
  int fd() const { return fd_; }
  size_t size() const { return size_; }

 private:
  unsigned char* allocate(size_t size) {
    fd_ = memfd_create("pexlo-picture", MFD_CLOEXEC);
    if (fd_ < 0 || ftruncate(fd_, static_cast<off_t>(size)) != 0) return nullptr;
    at_ = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    size_ = size;
    return at_ == MAP_FAILED ? nullptr : static_cast<unsigned char*>(at_);
  }
  int fd_ = -1;
  void* at_ = MAP_FAILED;
  size_t size_ = 0;
};

PexloReply Reply(int result, const std::string& why) {
  PexloReply reply{};
  reply.result = result;
  reply.cpuMilliseconds = decoder::CpuMilliseconds();
  std::snprintf(reply.why, sizeof reply.why, "%s", why.c_str());
  return reply;
}

// The module a picture's reader lives in is loaded before the picture's
// limits are set: the libraries it maps are the process's, not the picture's.
void LoadModuleFor(int fd) {
  uint8_t head[64];
  ssize_t got = pread(fd, head, sizeof head, 0);
  if (got <= 0) return;
  if (const char* module = decoder::FormatOf(head, static_cast<size_t>(got)).module) decoder::LoadModule(module);
}

void Serve(int socket, const PexloRequest& request, int fd) {
  LoadModuleFor(fd);
  SharedOutput output;
  PexloReply reply{};
  {
    decoder::PictureLimits limits(request.cpuMilliseconds, request.memoryBytes);
    char why[sizeof reply.why] = "";
    int result = PexloMakePicture(fd, request.fit, &request.tone, SharedOutput::Allocate, &output, why, sizeof why);
    output.unmap();
    reply = Reply(result, why);
  }
  if (reply.result == PexloMadeBmp) reply.size = output.size();
  decoder::SendMessage(socket, &reply, sizeof reply, reply.result == PexloMadeBmp ? output.fd() : -1);
}

// Writes out a picture of one pixel, so that the library's threads and the
// blocks it keeps are made before any picture's limits are set: they are
// the process's, not the picture's.
void WarmUp() {
  VipsImage* pixel = nullptr;
  if (vips_black(&pixel, 1, 1, "bands", 3, nullptr) != 0) return;
  decoder::Picture picture(pixel);
  VipsImage* bytes = nullptr;
  if (vips_cast_uchar(picture.get(), &bytes, nullptr) == 0) {
    picture.reset(bytes);
    uint8_t out[64];
    decoder::WriteMadeBmp(picture.get(), out);
  }
  vips_error_clear();
}

// Ends the process at once when the host has gone, even in the middle of a picture.
void WatchHost(int socket) {
  std::thread([socket] {
    pollfd watched{socket, 0, 0};
    while (poll(&watched, 1, -1) < 0 || !(watched.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    }
    _exit(0);
  }).detach();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int PexloServe(int socket) {
  decoder::PrepareProcess();
  std::string refusal;
  if (!decoder::Started()) refusal = "the imaging library cannot start";
  else if (!decoder::PrepareLimits()) refusal = "the decoding limits cannot be set";
  if (refusal.empty()) WarmUp();
  WatchHost(socket);
  if (refusal.empty() && !decoder::ForbidNewProcesses()) refusal = "the decoding process cannot be confined";
  PexloReply start = Reply(refusal.empty() ? PexloMadeBmp : PexloRefused, refusal);
  if (!decoder::SendMessage(socket, &start, sizeof start) || !refusal.empty()) return 1;
  PexloRequest request{};
  int fd = -1;
  while (decoder::ReceiveMessage(socket, &request, sizeof request, fd)) {
    if (fd < 0) continue;
    Serve(socket, request, fd);
    close(fd);
  }
  return 0;
}
