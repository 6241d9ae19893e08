#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/headless.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Copies the characters without a terminator, so sizes match the visible text.
Bytes B(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// A fresh folder per test under the system's temporary folder, removed afterwards.
class StorageTest : public ::testing::Test {
 protected:
  // Process id and test name keep parallel runs apart. The folder is cleared but not created, so
  // creating it is left to the storage or the test. The log is shared by all tests and some count
  // its lines, so it must start empty.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::temp_directory_path() /
            ("eighteen_storage_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(m_dir);
    Log::Clear();
    Log::SetEcho(false);
  }
  // Echo is a global switch, so it is turned back on for the tests that follow.
  void TearDown() override {
    Log::SetEcho(true);
    fs::remove_all(m_dir);
  }
  fs::path m_dir;
};

TEST_F(StorageTest, RoundTripCreatesTheFolderOnDemand) {
  // Counts the sync callback, which runs once per successful change: three writes and one removal
  // give 4, while reads and the failed second removal add nothing.
  int synced = 0;
  FileStorage s((m_dir / "Data").string(), [&] { ++synced; });
  EXPECT_FALSE(s.Exists("slot0.dat"));
  EXPECT_FALSE(s.Read("slot0.dat").has_value());
  EXPECT_TRUE(s.List().empty());

  ASSERT_TRUE(s.Write("slot0.dat", B("first")));
  ASSERT_TRUE(s.Write("slot0.dat", B("second, longer")));
  ASSERT_TRUE(s.Write("empty", {}));
  EXPECT_EQ(s.Read("slot0.dat"), B("second, longer"));
  // A file of zero bytes reads back as an empty value, which differs from the missing value of an
  // absent file.
  EXPECT_EQ(s.Read("empty"), Bytes{});
  EXPECT_EQ(s.List(), (std::vector<std::string>{"empty", "slot0.dat"}));
  EXPECT_EQ(synced, 3);

  EXPECT_TRUE(s.Remove("empty"));
  EXPECT_FALSE(s.Remove("empty"));
  EXPECT_EQ(s.List(), (std::vector<std::string>{"slot0.dat"}));
  EXPECT_EQ(synced, 4);
  EXPECT_TRUE(Log::Lines().empty());  // nothing above is worth a log line
}

TEST_F(StorageTest, ForcedFailureKeepsTheOldFileAndLeavesNoTemp) {
  int synced = 0;
  FileStorage s(m_dir.string(), [&] { ++synced; });
  ASSERT_TRUE(s.Write("save.dat", B("good copy")));
  // The count covers the next two writes whatever their names, so save.dat and other.dat both fail
  // and the third write goes through.
  s.FailNextWrites(2);
  EXPECT_FALSE(s.Write("save.dat", B("a new copy that does not fit")));
  EXPECT_FALSE(s.Write("other.dat", B("also fails")));
  EXPECT_EQ(s.Read("save.dat"), B("good copy"));
  EXPECT_FALSE(s.Exists("other.dat"));
  EXPECT_FALSE(fs::exists(m_dir / "save.dat.tmp"));
  EXPECT_FALSE(fs::exists(m_dir / "other.dat.tmp"));
  EXPECT_TRUE(Log::Contains("storage: write of \"save.dat\" failed"));
  // Only the first write succeeded, so the failed ones did not trigger a sync.
  EXPECT_EQ(synced, 1);
  // The disk has room again.
  EXPECT_TRUE(s.Write("save.dat", B("next")));
  EXPECT_EQ(s.Read("save.dat"), B("next"));
}

TEST_F(StorageTest, LeftoverTempFromACrashIsNotListed) {
  FileStorage s(m_dir.string());
  ASSERT_TRUE(s.Write("save.dat", B("x")));
  // Imitates a write cut off before its temporary file was moved into place.
  std::ofstream(m_dir / "save.dat.tmp") << "half";
  EXPECT_EQ(s.List(), (std::vector<std::string>{"save.dat"}));
  ASSERT_TRUE(s.Write("save.dat", B("y")));  // the stale temp is simply replaced
  EXPECT_FALSE(fs::exists(m_dir / "save.dat.tmp"));
}

TEST_F(StorageTest, RefusesNamesThatAreNotPlainFileNames) {
  FileStorage s((m_dir / "Data").string());
  // The folder must exist here: "../escape" would then lead to a real location beside it, which
  // gives the check after the loop its meaning.
  fs::create_directories(m_dir / "Data");
  // The last name is built with an explicit length of 8, because a plain literal would end at the
  // zero byte and become the valid name "nul".
  for (std::string bad :
       {std::string(), std::string("."), std::string(".."), std::string("../escape"),
        std::string("sub/file"), std::string("sub\\file"), std::string("nul\0byte", 8)}) {
    Log::Clear();
    EXPECT_FALSE(s.Write(bad, B("x"))) << bad;
    EXPECT_FALSE(s.Read(bad).has_value()) << bad;
    EXPECT_FALSE(s.Exists(bad)) << bad;
    EXPECT_FALSE(s.Remove(bad)) << bad;
    EXPECT_FALSE(s.LastWrite(bad).has_value()) << bad;
    // One line for each of the five refused calls, counted from the Clear at the top of the loop.
    EXPECT_EQ(Log::Lines().size(), 5u) << bad;
    EXPECT_TRUE(Log::Contains("not a plain file name"));
  }
  EXPECT_FALSE(fs::exists(m_dir / "escape"));
  EXPECT_TRUE(FileStorage::ValidName(".hidden"));
  // Only "." and ".." are special; other names made of dots or starting with one are ordinary
  // files.
  EXPECT_TRUE(FileStorage::ValidName("..."));
}

TEST_F(StorageTest, LastWriteIsTheFileTime) {
  FileStorage s(m_dir.string());
  EXPECT_FALSE(s.LastWrite("save.dat").has_value());
  ASSERT_TRUE(s.Write("save.dat", B("x")));
  // Put a known time on the file and read it back as ticks.
  const timespec times[2] = {{1766000000, 0}, {1766000000, 250000000}};
  // The first entry sets the access time and the second the modification time. They differ by a
  // quarter of a second, so reading the wrong one would change the ticks.
  ASSERT_EQ(::utimensat(AT_FDCWD, (m_dir / "save.dat").c_str(), times, 0), 0);
  const std::optional<DateTime> t = s.LastWrite("save.dat");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->utc_ticks, DateTime::FromUnixSeconds(1766000000.25).utc_ticks);
}

TEST(HeadlessServices, CloudAnswersOnlyThroughThePoster) {
  std::vector<std::function<void()>> queue;
  HeadlessCloud cloud([&](std::function<void()> fn) { queue.push_back(std::move(fn)); });
  bool signed_in_seen = false;
  cloud.SignIn([&](bool ok, std::string) { signed_in_seen = ok; });
  EXPECT_FALSE(signed_in_seen);
  EXPECT_FALSE(cloud.SignedIn());  // not until the answer arrives
  ASSERT_EQ(queue.size(), 1u);
  queue[0]();
  EXPECT_TRUE(signed_in_seen);
  EXPECT_TRUE(cloud.SignedIn());

  std::optional<CloudStatus> committed, read;
  std::optional<Bytes> read_data;
  cloud.Commit("slot", B("abc"), [&](CloudStatus st) { committed = st; });
  cloud.Read("slot", [&](CloudStatus st, std::optional<Bytes> d) { read = st, read_data = d; });
  // Set between the two reads and used by the second alone. The first still succeeds although its
  // answer runs later, so the outcome is fixed when Read is called.
  cloud.next_read_status = CloudStatus::TimeOut;
  cloud.Read("slot", [&](CloudStatus st, std::optional<Bytes>) { read = st; });
  EXPECT_FALSE(committed || read);
  // The sign-in answer was run but not removed, so the commit and the two reads sit at 1, 2 and 3.
  ASSERT_EQ(queue.size(), 4u);
  queue[1]();
  queue[2]();
  EXPECT_EQ(committed, CloudStatus::Success);
  EXPECT_EQ(read, CloudStatus::Success);
  EXPECT_EQ(read_data, B("abc"));
  queue[3]();
  EXPECT_EQ(read, CloudStatus::TimeOut);
  EXPECT_FALSE(cloud.next_read_status.has_value());  // forced once only
}

TEST(HeadlessServices, CallbacksWaitForALatePoster) {
  HeadlessCloud cloud;  // the engine installs its poster after construction
  // Skips the sign-in call, so the read's answer is the only one waiting.
  cloud.signed_in = true;
  std::optional<CloudStatus> status;
  cloud.Read("missing", [&](CloudStatus st, std::optional<Bytes>) { status = st; });
  EXPECT_FALSE(status.has_value());
  std::vector<std::function<void()>> queue;
  cloud.SetPoster([&](std::function<void()> fn) { queue.push_back(std::move(fn)); });
  EXPECT_FALSE(status.has_value());  // handed to the queue, still not run
  ASSERT_EQ(queue.size(), 1u);
  queue[0]();
  EXPECT_EQ(status, CloudStatus::NotFound);
}

TEST(HeadlessServices, AdsRewardedSequenceArrivesNextFrame) {
  std::vector<std::function<void()>> queue;
  // Takes the whole batch out before running it, so a callback that posts another adds to the next
  // batch instead of growing the vector being looped over.
  auto run_queue = [&] {
    auto now = std::move(queue);
    queue.clear();
    for (auto& fn : now) fn();
  };
  HeadlessAds ads([&](std::function<void()> fn) { queue.push_back(std::move(fn)); });
  std::vector<AdEvent> events;
  ads.on_event = [&](AdEvent e, std::string) { events.push_back(e); };
  bool ready = false;
  ads.Init([&] { ready = true; });
  // Works without an earlier load, so a rewarded ad is available from the start.
  ads.RewardedShow();
  EXPECT_FALSE(ready);
  EXPECT_TRUE(events.empty());
  run_queue();
  EXPECT_TRUE(ready);
  EXPECT_EQ(events, (std::vector<AdEvent>{AdEvent::RewardOpened, AdEvent::RewardEarned,
                                          AdEvent::RewardClosed}));
  EXPECT_FALSE(ads.RewardedLoaded());  // used up

  events.clear();
  ads.RewardedLoad();
  run_queue();
  // A failed show reports only the failure: no opened, earned or closed event follows.
  ads.fail_reward_show = true;
  ads.RewardedShow();
  run_queue();
  EXPECT_EQ(events, (std::vector<AdEvent>{AdEvent::RewardLoaded, AdEvent::RewardFailed}));
}

TEST(HeadlessServices, AudioRecordsVoices) {
  RecordingAudio audio;
  const int rain = audio.LoadClip("sound/rain.ogg");
  EXPECT_EQ(audio.LoadClip("sound/rain.ogg"), rain);
  // Voice 0 stands for no voice, which is why Playing(0) is false further down.
  EXPECT_EQ(audio.Start(rain + 5, false, 1), 0);  // never loaded: no voice
  const int v = audio.Start(rain, true, 0.5f);
  ASSERT_NE(v, 0);
  audio.SetGain(v, 0.25f);
  EXPECT_TRUE(audio.Playing(v));
  EXPECT_EQ(audio.Find(v)->gain, 0.25f);
  EXPECT_TRUE(audio.Find(v)->loop);
  audio.Stop(v);
  EXPECT_FALSE(audio.Playing(v));
  EXPECT_FALSE(audio.Playing(0));
  EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST(HeadlessServices, PlatformIsComplete) {
  Platform p = MakeHeadlessPlatform({}, (fs::temp_directory_path() / "eighteen_unused").string());
  EXPECT_TRUE(p.render && p.audio && p.storage && p.device && p.keyboard && p.cloud && p.ads &&
              p.clock);
  EXPECT_EQ(p.device->SystemLanguage(), "ko-KR");
  // Language and time are fixed values, so results do not depend on the machine.
  EXPECT_EQ(p.clock->LocalNow(), (LocalTime{2026, 1, 1, 9, 0, 0}));
  Platform moved = std::move(p);
  EXPECT_TRUE(moved.storage != nullptr);
}

}  // namespace
}  // namespace eng
