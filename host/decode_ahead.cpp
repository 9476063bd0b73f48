#include "host/decode_ahead.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <unordered_set>

#include "host/usable_cores.h"

namespace host {

namespace {

// A picture fitted to the screen is at most 640 x 240 x 3 bytes made, and
// decoding a photograph holds about 4 MB: six at once, and ten made or being
// made ahead, keep a run of photographs small.
constexpr unsigned MaxFitWorkers = 6;
constexpr size_t FitWaiting = 10;
// Without --fit a made picture may reach 192 MB (a 4000 x 3000 photograph
// 36 MB): two made or being made ahead at most.
constexpr unsigned MaxWholeWorkers = 2;
constexpr size_t WholeWaiting = 2;

const std::atomic<bool> kNeverStop{false};

}  // namespace

AheadLimits AheadLimitsFor(Fit fit, uint64_t memoryBytes) {
  unsigned cores = UsableCores();
  if (fit == Fit::None) return {std::min(cores, MaxWholeWorkers), WholeWaiting, memoryBytes};
  return {std::min(cores, MaxFitWorkers), FitWaiting, memoryBytes};
}

bool DecodeAhead::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<DecodeAhead::Stamp> DecodeAhead::StampOf(const std::filesystem::path& path) {
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) return std::nullopt;
  return Stamp{facts.st_dev, facts.st_ino, facts.st_size, facts.st_mtim};
}

DecodeAhead::DecodeAhead(MakerFactory makers, AheadLimits limits) : makers_(std::move(makers)), limits_(limits) {}

DecodeAhead::~DecodeAhead() { stop(); }

void DecodeAhead::foresee(const std::vector<std::filesystem::path>& hostPaths) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  // By name, so that a folder of thousands of pictures is foreseen in one pass.
  std::unordered_set<std::string> known;
  for (const Entry& entry : entries_)
    if (!entry.passedOver) known.insert(entry.path.native());
  for (const std::filesystem::path& path : hostPaths) {
    if (!known.insert(path.native()).second) continue;
    entries_.emplace_back();
    entries_.back().path = path;
  }
  // One picture alone is made by its open: workers pay only for a batch.
  size_t wanted = entries_.size() < 2 ? 0 : std::min<size_t>(limits_.workers, entries_.size());
  while (workers_.size() < wanted) workers_.emplace_back([this] { work(); });
  changed_.notify_all();
}

uint64_t DecodeAhead::share() const {
  return workers_.empty() ? limits_.memoryBytes : limits_.memoryBytes / workers_.size();
}

uint64_t DecodeAhead::room() const {
  uint64_t used = granted_ + held_;
  return used < limits_.memoryBytes ? limits_.memoryBytes - used : 0;
}

bool DecodeAhead::mayBegin() const {
  if (openerWaits_ || waiting_ >= limits_.waiting || room() < share()) return false;
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const Entry& entry) { return entry.state == Entry::State::Waiting; });
}

void DecodeAhead::work() {
  StoppableMaker make = makers_();
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || mayBegin(); });
    if (stopping_) return;
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [](const Entry& e) { return e.state == Entry::State::Waiting; });
    entry->state = Entry::State::Making;
    entry->grant = share();
    granted_ += entry->grant;
    ++waiting_;
    std::filesystem::path path = entry->path;
    Grant grant{entry->grant, 0};
    lock.unlock();
    std::optional<Stamp> before = StampOf(path);
    Made made;
    bool steady = false;  // a picture that could not be made ahead is made by its open
    try {
      made = make(path, grant, stopping_);
      steady = before && StampOf(path) == before;
    } catch (const std::exception&) {
      made = {};
    }
    lock.lock();
    granted_ -= entry->grant;
    entry->made = std::move(made);
    entry->stamp = before;
    entry->steady = steady;
    entry->state = Entry::State::Made;
    held_ += entry->made.picture.bytes.size();
    if (entry->passedOver) release(entry);
    changed_.notify_all();
  }
}

// Frees a made entry, or one not begun; under the lock.
void DecodeAhead::release(Entries::iterator entry) {
  if (entry->state == Entry::State::Made) {
    --waiting_;
    held_ -= entry->made.picture.bytes.size();
  }
  entries_.erase(entry);
}

void DecodeAhead::passOverBefore(Entries::iterator taken) {
  for (auto entry = entries_.begin(); entry != taken;) {
    auto next = std::next(entry);
    if (entry->state == Entry::State::Making) {
      entry->passedOver = true;
    } else {
      release(entry);
    }
    entry = next;
  }
}

// Room for the picture an open waits for: nothing more is begun ahead, the
// pictures being made end, and the pictures made ahead that wait give way,
// the last first, and go back to wait for their turn, as far as the picture
// needs: all it asks for, or seven eighths of it while the rest is theirs
// (a few fitted pictures hold little). The room it gets.
uint64_t DecodeAhead::giveWay(uint64_t needed, std::unique_lock<std::mutex>& lock) {
  openerWaits_ = true;
  changed_.wait(lock, [&] { return room() >= needed || granted_ == 0; });
  uint64_t least = needed - needed / 8;
  for (auto entry = entries_.end(); room() < least && entry != entries_.begin();) {
    --entry;
    if (entry->state != Entry::State::Made || entry->made.picture.bytes.empty()) continue;
    held_ -= entry->made.picture.bytes.size();
    --waiting_;
    entry->made = {};
    entry->state = Entry::State::Waiting;
  }
  openerWaits_ = false;
  return std::min(needed, room());
}

Made DecodeAhead::makeWithin(const std::filesystem::path& hostPath, Grant grant,
                             std::unique_lock<std::mutex>& lock) {
  grant.memoryBytes = giveWay(grant.memoryBytes, lock);
  granted_ += grant.memoryBytes;
  lock.unlock();
  if (!own_) own_ = makers_();
  Made made = own_(hostPath, grant, kNeverStop);
  lock.lock();
  granted_ -= grant.memoryBytes;
  changed_.notify_all();
  return made;
}

// On the opening thread: beside the pictures made ahead with a share, and
// alone with the whole limit when that may mend a refusal.
machine::MadePicture DecodeAhead::makeNow(const std::filesystem::path& hostPath, std::unique_lock<std::mutex>& lock,
                                          Grant grant) {
  if (grant.memoryBytes == 0) grant.memoryBytes = share();
  Made made = makeWithin(hostPath, grant, lock);
  if (made.mayNeedMore && grant.memoryBytes < limits_.memoryBytes)
    made = makeWithin(hostPath, {limits_.memoryBytes, grant.cpuSpent + made.cpuMilliseconds}, lock);
  return std::move(made.picture);
}

machine::MadePicture DecodeAhead::take(const std::filesystem::path& hostPath) {
  std::optional<Stamp> now = StampOf(hostPath);
  std::unique_lock lock(mutex_);
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return !e.passedOver && e.path == hostPath; });
  if (entry == entries_.end()) return makeNow(hostPath, lock);
  passOverBefore(entry);
  if (entry->state == Entry::State::Waiting) {
    release(entry);
    changed_.notify_all();
    return makeNow(hostPath, lock);
  }
  changed_.wait(lock, [&] { return entry->state == Entry::State::Made; });
  Made made = std::move(entry->made);
  uint64_t grant = entry->grant;
  bool same = entry->steady && now && entry->stamp && *now == *entry->stamp;
  held_ -= made.picture.bytes.size();
  --waiting_;
  entries_.erase(entry);
  changed_.notify_all();
  // A file changed since it was made ahead is made from what the open sees;
  // one refused within its share is made again with the whole limit.
  if (!same) return makeNow(hostPath, lock);
  if (made.mayNeedMore && grant < limits_.memoryBytes)
    return makeNow(hostPath, lock, {limits_.memoryBytes, made.cpuMilliseconds});
  return std::move(made.picture);
}

void DecodeAhead::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  entries_.clear();
  waiting_ = 0;
  held_ = 0;
}

}  // namespace host
