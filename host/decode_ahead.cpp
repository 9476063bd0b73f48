#include "host/decode_ahead.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <unordered_set>

namespace host {

namespace {

// A picture fitted to the screen is at most 640 x 240 x 3 bytes made, and
// decoding a photograph holds about 4 MB: six at once, and ten made or being
// made ahead, keep a run of photographs small.
constexpr unsigned MaxFitWorkers = 6;
constexpr size_t FitWaiting = 10;
// Without --fit a made picture may reach 192 MB (a 4000 x 3000 photograph
// 36 MB): two made or being made ahead at most, and no new one begun while
// those made hold 64 MB.
constexpr unsigned MaxWholeWorkers = 2;
constexpr size_t WholeWaiting = 2;
constexpr size_t WaitingBytes = 64u << 20;

// The cores this process may run on, as taskset or a container allows.
unsigned UsableCores() {
#ifdef __linux__
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

const std::atomic<bool> kNeverStop{false};

}  // namespace

AheadLimits AheadLimitsFor(Fit fit) {
  unsigned cores = UsableCores();
  if (fit == Fit::None) return {std::min(cores, MaxWholeWorkers), WholeWaiting, WaitingBytes};
  return {std::min(cores, MaxFitWorkers), FitWaiting, WaitingBytes};
}

std::vector<std::filesystem::path> ForeseenPictures(machine::Machine& handheld,
                                                    const std::vector<std::string>& programNames) {
  std::vector<std::filesystem::path> paths;
  for (const std::string& name : programNames) {
    std::filesystem::path folder;
    uint16_t error = 0;
    for (const machine::FolderFile& found : handheld.search().matches(name, folder, error))
      if (machine::OpensPicture(found.dosName, "rb")) paths.push_back(folder / found.hostName);
  }
  return paths;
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

DecodeAhead::DecodeAhead(MakerFactory makers, AheadLimits limits, std::function<void()> start)
    : makers_(std::move(makers)), limits_(limits), start_(std::move(start)) {}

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
  if (workers_.size() < wanted && workers_.empty() && start_) start_();
  while (workers_.size() < wanted) workers_.emplace_back([this] { work(); });
  changed_.notify_all();
}

bool DecodeAhead::mayBegin() const {
  if (waiting_ >= limits_.waiting || waitingBytes_ >= limits_.waitingBytes) return false;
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
    ++waiting_;
    std::filesystem::path path = entry->path;
    lock.unlock();
    std::optional<Stamp> before = StampOf(path);
    machine::MadePicture made;
    bool steady = false;  // a picture that could not be made ahead is made by its open
    try {
      made = make(path, stopping_);
      steady = before && StampOf(path) == before;
    } catch (const std::exception&) {
      made = {};
    }
    lock.lock();
    entry->made = std::move(made);
    entry->stamp = before;
    entry->steady = steady;
    entry->state = Entry::State::Made;
    waitingBytes_ += entry->made.bytes.size();
    if (entry->passedOver) release(entry);
    changed_.notify_all();
  }
}

// Frees a made entry, or one not begun; under the lock.
void DecodeAhead::release(Entries::iterator entry) {
  if (entry->state == Entry::State::Made) {
    --waiting_;
    waitingBytes_ -= entry->made.bytes.size();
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

machine::MadePicture DecodeAhead::makeNow(const std::filesystem::path& hostPath) {
  if (!own_) own_ = makers_();
  return own_(hostPath, kNeverStop);
}

machine::MadePicture DecodeAhead::take(const std::filesystem::path& hostPath) {
  std::optional<Stamp> now = StampOf(hostPath);
  std::unique_lock lock(mutex_);
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return !e.passedOver && e.path == hostPath; });
  if (entry == entries_.end()) {
    lock.unlock();
    return makeNow(hostPath);
  }
  passOverBefore(entry);
  if (entry->state == Entry::State::Waiting) {
    release(entry);
    changed_.notify_all();
    lock.unlock();
    return makeNow(hostPath);
  }
  changed_.wait(lock, [&] { return entry->state == Entry::State::Made; });
  machine::MadePicture made = std::move(entry->made);
  bool same = entry->steady && now && entry->stamp && *now == *entry->stamp;
  entry->made.bytes.clear();
  waitingBytes_ -= made.bytes.size();
  --waiting_;
  entries_.erase(entry);
  changed_.notify_all();
  lock.unlock();
  // A file changed since it was made ahead is made from what the open sees.
  return same ? made : makeNow(hostPath);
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
  waitingBytes_ = 0;
}

}  // namespace host
