// Pictures made ahead of the program's opens: while the program shows one
// picture, the next ones it will open are made on a few threads, and each
// open takes its made file, waiting for it if need be.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/host_options.h"
#include "machine/machine.h"
#include "machine/made_pictures.h"

namespace host {

// What a picture may take: its memory, and the CPU time an attempt before
// this one took, which counts towards the picture's limit.
struct Grant {
  uint64_t memoryBytes = 0;
  uint32_t cpuSpent = 0;
};

// A maker's picture, and what it tells of the picture's needs.
struct Made {
  machine::MadePicture picture;
  bool mayNeedMore = false;      // refused in a way that more memory may mend
  uint32_t cpuMilliseconds = 0;  // this attempt's
};

// Makes one picture within its grant; once stop is set the picture is no
// longer wanted, and the maker may give up on it.
using StoppableMaker =
    std::function<Made(const std::filesystem::path& hostPath, Grant grant, const std::atomic<bool>& stop)>;
// Gives each thread that makes pictures a maker of its own, called on that
// thread; the maker ends with the thread.
using MakerFactory = std::function<StoppableMaker()>;

struct AheadLimits {
  unsigned workers = 1;      // pictures made at once ahead
  size_t waiting = 0;        // pictures made or being made that wait for their open
  uint64_t memoryBytes = 0;  // held at most by the pictures being made and those made that wait
};

// For a run: a worker for each core the process may use, up to a bound that
// keeps the memory of a run of photographs small; without --fit a made
// picture may be large, and fewer are made at once.
AheadLimits AheadLimitsFor(Fit fit, uint64_t memoryBytes);

// Every picture is made within a share of the memory limit, beside the
// others, and counts against it until it is opened; no picture is begun
// ahead that the limit has no room for. One refused within its share, in a
// way more memory may mend, is made again by its open with the whole limit
// (or seven eighths of it, while pictures made ahead hold the rest), once the
// pictures being made have ended and those made ahead have given way as far
// as it needs (they are made again in their turn): a picture the program
// waits for is never held back by those after it.
class DecodeAhead {
 public:
  DecodeAhead(MakerFactory makers, AheadLimits limits);
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // The host files about to be opened, in order; one already waiting is not
  // added again.
  void foresee(const std::vector<std::filesystem::path>& hostPaths);
  // The picture for an open of the file: the one made ahead when the file is
  // as it was then, else made now. Files foreseen before it that were never
  // opened are passed over and freed.
  machine::MadePicture take(const std::filesystem::path& hostPath);
  // Ends at once: pictures not begun are dropped, those being made are told
  // to stop, and the workers end. Later opens make their pictures themselves.
  void stop();

 private:
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const Stamp& other) const;
  };
  static std::optional<Stamp> StampOf(const std::filesystem::path& path);

  struct Entry {
    enum class State { Waiting, Making, Made };
    std::filesystem::path path;
    State state = State::Waiting;
    bool passedOver = false;     // never to be opened: freed once made
    bool steady = false;         // the file was the same before and after
    std::optional<Stamp> stamp;  // the file as it was made
    uint64_t grant = 0;          // of memory, while being made
    Made made;
  };
  using Entries = std::list<Entry>;

  uint64_t share() const;  // what a picture made beside others may take
  uint64_t room() const;   // of the memory limit, what nothing holds
  bool mayBegin() const;
  void work();
  void passOverBefore(Entries::iterator taken);
  void release(Entries::iterator entry);
  uint64_t giveWay(uint64_t needed, std::unique_lock<std::mutex>& lock);
  machine::MadePicture makeNow(const std::filesystem::path& hostPath, std::unique_lock<std::mutex>& lock,
                               Grant grant = {});
  Made makeWithin(const std::filesystem::path& hostPath, Grant grant, std::unique_lock<std::mutex>& lock);

  MakerFactory makers_;
  StoppableMaker own_;  // the opening thread's, made at its first use
  AheadLimits limits_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Entries entries_;
  size_t waiting_ = 0;         // made or being made, not yet taken
  uint64_t granted_ = 0;       // the memory of the pictures being made
  uint64_t held_ = 0;          // the bytes of those made that wait
  bool openerWaits_ = false;   // an open waits for room: nothing is begun ahead
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
};

}  // namespace host
