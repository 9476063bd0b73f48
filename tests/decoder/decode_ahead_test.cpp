// The pool that makes a run's pictures ahead of their opens, over a maker
// that reads the file's bytes: what each open gets, how often each picture
// is made, and how the pool ends.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "host/decode_ahead.h"
#include "tests/support/temp_drive.h"

namespace {

using namespace std::chrono_literals;
using testing_support::TempDrive;
using machine::MadePicture;

// Makes a picture of a file's bytes, refusing those that begin with "bad",
// and those larger than their grant of memory in a way more memory mends;
// while held, each make waits until it is told to stop. Each thread gets a
// maker of its own, which counts a use on any other thread.
class FakeMaker {
 public:
  host::MakerFactory makers() {
    return [this] {
      std::lock_guard lock(mutex_);
      ++makers_;
      return maker(std::this_thread::get_id());
    };
  }
  int makersMade() {
    std::lock_guard lock(mutex_);
    return makers_;
  }
  int foreignUses() {
    std::lock_guard lock(mutex_);
    return foreignUses_;
  }
  struct Call {
    std::string name;
    host::Grant grant;
    uint64_t othersGranted;  // the memory of the makes under way as it began
  };
  std::vector<Call> callsOf(const std::string& name) {
    std::lock_guard lock(mutex_);
    std::vector<Call> of;
    for (const Call& call : log_)
      if (call.name == name) of.push_back(call);
    return of;
  }
  std::chrono::milliseconds pause{0};  // each make's time

 private:
  host::StoppableMaker maker(std::thread::id owner) {
    return [this, owner](const std::filesystem::path& path, host::Grant grant, const std::atomic<bool>& stop) {
      {
        std::lock_guard lock(mutex_);
        ++calls_[path.filename().string()];
        if (std::this_thread::get_id() != owner) ++foreignUses_;
        log_.push_back({path.filename().string(), grant, granted_});
        granted_ += grant.memoryBytes;
      }
      while (held_ && !stop) std::this_thread::sleep_for(1ms);
      std::this_thread::sleep_for(pause);
      host::Made made;
      made.cpuMilliseconds = 7;
      std::error_code ec;
      auto size = std::filesystem::file_size(path, ec);
      std::vector<uint8_t> bytes(ec ? 0 : size);
      if (FILE* file = std::fopen(path.c_str(), "rb")) {
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
      }
      if (std::string(bytes.begin(), bytes.end()).rfind("bad", 0) == 0) {
        made.picture.kind = MadePicture::Kind::Refused;
        made.picture.reason = "refused " + path.filename().string();
      } else if (bytes.size() > grant.memoryBytes) {
        made.picture.kind = MadePicture::Kind::Refused;
        made.picture.reason = "over its grant";
        made.mayNeedMore = true;
      } else {
        made.picture.kind = MadePicture::Kind::Made;
        made.picture.bytes = std::move(bytes);
      }
      std::lock_guard lock(mutex_);
      granted_ -= grant.memoryBytes;
      return made;
    };
  }

 public:
  int calls(const std::string& name) {
    std::lock_guard lock(mutex_);
    return calls_[name];
  }
  int total() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [name, count] : calls_) n += count;
    return n;
  }
  // Waits, a few seconds at most, until the makes begun reach a count.
  bool reaches(int count) {
    for (int i = 0; i < 5000 && total() < count; ++i) std::this_thread::sleep_for(1ms);
    return total() >= count;
  }
  std::atomic<bool> held_{false};

 private:
  std::mutex mutex_;
  std::map<std::string, int> calls_;
  std::vector<Call> log_;
  uint64_t granted_ = 0;
  int makers_ = 0, foreignUses_ = 0;
};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::filesystem::path> Files(const TempDrive& drive, int count, int badEvery) {
  std::vector<std::filesystem::path> paths;
  for (int i = 0; i < count; ++i) {
    std::string name = "P" + std::to_string(10 + i);
    drive.write(name, Bytes((badEvery && i % badEvery == 1 ? "bad " : "good ") + name));
    paths.push_back(drive.path() / name);
  }
  return paths;
}

size_t Threads() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The threads once those joined are gone: the system may list a thread for
// a moment after it was joined.
size_t ThreadsLeft(size_t expected) {
  for (int i = 0; i < 2000 && Threads() != expected; ++i) std::this_thread::sleep_for(1ms);
  return Threads();
}

TEST(DecodeAhead, EachOpenGetsItsPictureMadeOnceRefusalsIncluded) {
  TempDrive drive;
  std::vector<std::filesystem::path> paths = Files(drive, 20, 3);
  FakeMaker fake;
  host::DecodeAhead ahead(fake.makers(), {4, 6, 1u << 20});
  ahead.foresee(paths);
  ahead.foresee({paths[0], paths[1]});  // already waiting: not added again
  for (const std::filesystem::path& path : paths) {
    std::string name = path.filename().string();
    MadePicture made = ahead.take(path);
    if (drive.read(name)[0] == 'b') {
      EXPECT_EQ(made.kind, MadePicture::Kind::Refused) << name;
      EXPECT_EQ(made.reason, "refused " + name);
    } else {
      EXPECT_EQ(made.kind, MadePicture::Kind::Made) << name;
      EXPECT_EQ(made.bytes, drive.read(name));
    }
    EXPECT_EQ(fake.calls(name), 1) << name;
  }
  MadePicture unforeseen = ahead.take(paths[3]);  // opened again: made again
  EXPECT_EQ(unforeseen.bytes, drive.read("P13"));
  EXPECT_EQ(fake.calls("P13"), 2);
  EXPECT_LE(fake.makersMade(), 5);  // one for each of the 4 workers and one for the opens
  EXPECT_EQ(fake.foreignUses(), 0);
}

TEST(DecodeAhead, MakesNoMoreAheadThanItsLimitAndPassesOverWhatIsNotOpened) {
  TempDrive drive;
  std::vector<std::filesystem::path> paths = Files(drive, 12, 0);
  FakeMaker fake;
  host::DecodeAhead ahead(fake.makers(), {2, 3, 1u << 20});
  ahead.foresee(paths);
  ASSERT_TRUE(fake.reaches(3));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(fake.total(), 3);  // three made and waiting: no fourth begun
  // The program opens the fifth: the four before it are never opened, and
  // their room goes to the ones after.
  EXPECT_EQ(ahead.take(paths[4]).bytes, drive.read("P14"));
  ASSERT_TRUE(fake.reaches(7));
  EXPECT_EQ(ahead.take(paths[5]).bytes, drive.read("P15"));
  EXPECT_EQ(fake.calls("P15"), 1);
  EXPECT_EQ(ahead.take(paths[0]).bytes, drive.read("P10"));  // passed over, made again
}

// Pictures of 300 bytes under a limit of 1000 and shares of 500: two made
// ahead and waiting leave no room for a third.
TEST(DecodeAhead, PicturesWaitRatherThanPassTheMemoryLimit) {
  TempDrive drive;
  std::vector<std::filesystem::path> paths = Files(drive, 6, 0);
  for (const std::filesystem::path& path : paths) drive.write(path.filename(), std::vector<uint8_t>(300, 'g'));
  FakeMaker fake;
  host::DecodeAhead ahead(fake.makers(), {2, 10, 1000});
  ahead.foresee(paths);
  ASSERT_TRUE(fake.reaches(2));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(fake.total(), 2);
  for (const std::filesystem::path& path : paths) {
    EXPECT_EQ(ahead.take(path).bytes, drive.read(path.filename())) << path;
    EXPECT_EQ(fake.calls(path.filename()), 1) << path;
  }
}

// Under a limit of 1000 and shares of 500, a picture of 800 bytes is
// refused within its share, and made again by its open alone, with the
// whole limit (but for the few bytes the small pictures made ahead hold)
// and the time it took before; one of 1200 is refused then.
TEST(DecodeAhead, APictureRefusedWithinItsShareIsMadeAgainAloneWithTheWholeLimit) {
  TempDrive drive;
  std::vector<std::filesystem::path> paths = Files(drive, 6, 0);
  drive.write("P11", std::vector<uint8_t>(800, 'g'));
  drive.write("P13", std::vector<uint8_t>(1200, 'g'));
  FakeMaker fake;
  fake.pause = 5ms;
  host::DecodeAhead ahead(fake.makers(), {2, 10, 1000});
  ahead.foresee(paths);
  for (const std::filesystem::path& path : paths) {
    std::string name = path.filename();
    MadePicture made = ahead.take(path);
    if (name == "P13") {
      EXPECT_EQ(made.reason, "over its grant");
    } else {
      EXPECT_EQ(made.bytes, drive.read(name)) << name;
    }
  }
  for (const char* name : {"P11", "P13"}) {
    std::vector<FakeMaker::Call> calls = fake.callsOf(name);
    ASSERT_EQ(calls.size(), 2u) << name;
    EXPECT_EQ(calls[0].grant.memoryBytes, 500u) << name;
    EXPECT_GE(calls[1].grant.memoryBytes, 1000u - 100) << name;
    EXPECT_LE(calls[1].grant.memoryBytes, 1000u) << name;
    EXPECT_EQ(calls[1].grant.cpuSpent, 7u) << name;
    EXPECT_EQ(calls[1].othersGranted, 0u) << name;  // alone
  }
}

// Two pictures of 400 bytes made ahead hold the limit's room; an open of a
// picture foreseen by no one that needs the whole limit makes them give way,
// and they are made again when opened.
TEST(DecodeAhead, AnOpenIsNeverHeldBackByPicturesMadeAfterIt) {
  TempDrive drive;
  std::vector<std::filesystem::path> paths = Files(drive, 3, 0);
  for (const std::filesystem::path& path : paths) drive.write(path.filename(), std::vector<uint8_t>(400, 'g'));
  drive.write("U", std::vector<uint8_t>(900, 'u'));
  FakeMaker fake;
  host::DecodeAhead ahead(fake.makers(), {2, 10, 1000});
  ahead.foresee(paths);
  ASSERT_TRUE(fake.reaches(2));
  std::this_thread::sleep_for(20ms);  // both made, and waiting
  EXPECT_EQ(ahead.take(drive.path() / "U").bytes, drive.read("U"));
  EXPECT_EQ(fake.callsOf("U").back().othersGranted, 0u);
  for (const std::filesystem::path& path : paths) EXPECT_EQ(ahead.take(path).bytes, drive.read(path.filename()));
  EXPECT_EQ(fake.calls("P10") + fake.calls("P11"), 4);  // both given way and made again
}

TEST(DecodeAhead, AFileChangedAfterItWasMadeIsMadeFromWhatTheOpenSees) {
  TempDrive drive;
  std::vector<std::filesystem::path> paths = Files(drive, 3, 0);
  FakeMaker fake;
  host::DecodeAhead ahead(fake.makers(), {2, 4, 1u << 20});
  ahead.foresee(paths);
  ASSERT_TRUE(fake.reaches(3));
  std::this_thread::sleep_for(20ms);  // the last make ends
  drive.write("P11", Bytes("bad now"));
  drive.write("P12", Bytes("changed, same length"));
  std::filesystem::last_write_time(paths[2], std::filesystem::last_write_time(paths[2]) + 2s);
  EXPECT_EQ(ahead.take(paths[0]).bytes, drive.read("P10"));
  MadePicture refused = ahead.take(paths[1]);
  EXPECT_EQ(refused.kind, MadePicture::Kind::Refused);
  EXPECT_EQ(ahead.take(paths[2]).bytes, drive.read("P12"));
  EXPECT_EQ(fake.calls("P10"), 1);
  EXPECT_EQ(fake.calls("P11"), 2);
  EXPECT_EQ(fake.calls("P12"), 2);
}

TEST(DecodeAhead, StoppingEndsTheMakingAtOnceAndLeavesNoThread) {
  TempDrive drive;
  std::vector<std::filesystem::path> paths = Files(drive, 40, 0);
  size_t before = Threads();
  FakeMaker fake;
  fake.held_ = true;  // every make waits until it is told to stop
  {
    host::DecodeAhead ahead(fake.makers(), {3, 10, 1u << 20});
    ahead.foresee(paths);
    ASSERT_TRUE(fake.reaches(3));
    EXPECT_GT(Threads(), before);
    ahead.stop();
    EXPECT_EQ(ThreadsLeft(before), before);
    EXPECT_EQ(fake.total(), 3);  // nothing begun after the stop
    fake.held_ = false;
    EXPECT_EQ(ahead.take(paths[7]).bytes, drive.read("P17"));  // a later open makes its own
  }
  EXPECT_EQ(fake.total(), 4);
  // Destroyed while making: the same.
  fake.held_ = true;
  {
    host::DecodeAhead ahead(fake.makers(), {3, 10, 1u << 20});
    ahead.foresee(paths);
    ASSERT_TRUE(fake.reaches(7));
  }
  EXPECT_EQ(ThreadsLeft(before), before);
}

}  // namespace
