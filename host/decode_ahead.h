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

// Makes one picture; once stop is set the picture is no longer wanted, and
// the maker may give up on it.
using StoppableMaker =
    std::function<machine::MadePicture(const std::filesystem::path& hostPath, const std::atomic<bool>& stop)>;
// Gives each thread that makes pictures a maker of its own, called on that
// thread; the maker ends with the thread.
using MakerFactory = std::function<StoppableMaker()>;

struct AheadLimits {
  unsigned workers = 1;      // pictures made at once
  size_t waiting = 0;        // pictures made or being made that wait for their open
  size_t waitingBytes = 0;   // no picture is begun while those made hold this much
};

// For a run: a worker for each core the process may use, up to a bound that
// keeps the memory of a run of photographs small; without --fit a made
// picture may be large, and fewer are made at once.
AheadLimits AheadLimitsFor(Fit fit);

// The host files the program will open as pictures, in order: each picture
// argument's matches as drive C: lists them.
std::vector<std::filesystem::path> ForeseenPictures(machine::Machine& handheld,
                                                    const std::vector<std::string>& programNames);

class DecodeAhead {
 public:
  // start is called once, on the calling thread, before the first worker.
  DecodeAhead(MakerFactory makers, AheadLimits limits, std::function<void()> start = {});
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
    machine::MadePicture made;
  };
  using Entries = std::list<Entry>;

  bool mayBegin() const;
  void work();
  void passOverBefore(Entries::iterator taken);
  void release(Entries::iterator entry);
  machine::MadePicture makeNow(const std::filesystem::path& hostPath);

  MakerFactory makers_;
  StoppableMaker own_;  // the opening thread's, made at its first use
  AheadLimits limits_;
  std::function<void()> start_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Entries entries_;
  size_t waiting_ = 0;       // made or being made, not yet taken
  size_t waitingBytes_ = 0;  // of those made
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
};

}  // namespace host
