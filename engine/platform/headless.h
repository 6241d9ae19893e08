// The headless platform services: every value settable and every failure forcible from tests.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/services.h"

namespace eng {

// Storage over a folder of the file system (created on the first write). The browser uses it too,
// over its IndexedDB-backed folder, with `after_write` syncing the database.
class FileStorage : public Storage {
 public:
  // `after_write` runs after every successful write and every removal.
  explicit FileStorage(std::string folder, std::function<void()> after_write = {});

  std::optional<Bytes> Read(std::string_view name) override;
  bool Write(std::string_view name, std::span<const uint8_t> data) override;
  bool Exists(std::string_view name) override;
  bool Remove(std::string_view name) override;
  std::optional<DateTime> LastWrite(std::string_view name) override;
  // Regular files, sorted by name; leftover "*.tmp" files of interrupted writes are not listed.
  std::vector<std::string> List() override;

  // Test hook: the next `count` writes fail part-way, as on a full disk.
  void FailNextWrites(int count) { m_fail_writes = count; }
  const std::string& Folder() const { return m_folder; }

  // A plain file name: not empty, not "." or "..", no '/', '\\' or NUL.
  static bool ValidName(std::string_view name);

 private:
  std::string PathOf(std::string_view name) const;
  bool CheckName(std::string_view name, const char* what) const;

  std::string m_folder;
  std::function<void()> m_after_write;
  int m_fail_writes = 0;
};

// Device facts as plain fields, and the switches the game flips, recorded.
class HeadlessDevice : public Device {
 public:
  std::string language = "ko-KR";
  Reachability network = Reachability::LocalArea;
  std::string version = "1.0.0";
  Vec2 screen{1920, 1080};
  SafeArea insets;
  Vec3 acceleration{0, 0, -1};

  int vibrations = 0;
  bool keep_awake = false;
  int target_fps = 0;  // 0 until the game asks for a rate

  std::string SystemLanguage() override { return language; }
  Reachability Network() override { return network; }
  std::string AppVersion() override { return version; }
  Vec2 ScreenPixels() override { return screen; }
  SafeArea Insets() override { return insets; }
  void Vibrate() override { ++vibrations; }
  void KeepAwake(bool on) override { keep_awake = on; }
  void TargetFrameRate(int fps) override { target_fps = fps; }
  Vec3 Acceleration() override { return acceleration; }
  MotionState Motion() override { return motion; }
  void AskMotion(bool wanted) override {
    motion_wanted = wanted;
    if (wanted) ++motion_asks;
  }
  int MotionAsks() const override { return motion_asks; }

  MotionState motion = MotionState::Ready;
  bool motion_wanted = false;
  int motion_asks = 0;  // wishes for the sensor so far
};

// The on-screen keyboard, typed into by the test or script.
class HeadlessKeyboard : public Keyboard {
 public:
  void Open(const std::string& initial) override {
    m_text = initial, m_status = KeyboardStatus::Visible;
  }
  void Close() override { m_status = KeyboardStatus::Closed; }
  std::string Text() override { return m_text; }
  KeyboardStatus Status() override { return m_status; }

  void Type(std::string text) { m_text = std::move(text); }
  void Submit() { m_status = KeyboardStatus::Done; }
  void Cancel() { m_status = KeyboardStatus::Canceled; }

 private:
  std::string m_text;
  KeyboardStatus m_status = KeyboardStatus::Closed;
};

// Callbacks of a headless service go through a poster, never straight back to the caller. The
// engine is built after its platform, so the poster may come later: until it is set, callbacks
// wait here and are handed over, in order, when it is.
class Deferred {
 public:
  explicit Deferred(PostFn post = {}) : m_post(std::move(post)) {}
  void SetPoster(PostFn post);
  void Post(std::function<void()> fn);
  size_t Waiting() const { return m_waiting.size(); }

 private:
  PostFn m_post;
  std::vector<std::function<void()>> m_waiting;
};

// Cloud saved games kept in memory.
class HeadlessCloud : public CloudSaves {
 public:
  explicit HeadlessCloud(PostFn post = {}) : m_deferred(std::move(post)) {}
  void SetPoster(PostFn post) { m_deferred.SetPoster(std::move(post)); }

  // Settable state. A sign-in sets `signed_in` when its answer is delivered.
  bool signed_in = false;
  bool sign_in_ok = true;
  std::string sign_in_message;
  std::string player_name = "Player";
  std::map<std::string, Bytes> games;
  // Forced answers for the next read / commit only. A forced failure leaves `games` untouched.
  std::optional<CloudStatus> next_read_status;
  std::optional<CloudStatus> next_commit_status;

  // Recorded calls.
  int sign_ins = 0, reads = 0, commits = 0;

  bool SignedIn() override { return signed_in; }
  void SignIn(std::function<void(bool ok, std::string message)> done) override;
  void SignOut() override { signed_in = false; }
  std::string PlayerName() override { return signed_in ? player_name : std::string(); }
  // Not signed in: NotAuthorized. No such game: NotFound. Reads see commits made before them.
  void Read(const std::string& name,
            std::function<void(CloudStatus, std::optional<Bytes>)> done) override;
  void Commit(const std::string& name, Bytes data, std::function<void(CloudStatus)> done) override;

 private:
  Deferred m_deferred;
};

// Advertising that always has an ad unless told otherwise.
class HeadlessAds : public Ads {
 public:
  explicit HeadlessAds(PostFn post = {}) : m_deferred(std::move(post)) {}
  void SetPoster(PostFn post) { m_deferred.SetPoster(std::move(post)); }

  // Settable behaviour.
  bool rewarded_loaded = true;
  bool fail_banner = false;       // BannerRequestTop answers BannerFailed
  bool fail_reward_load = false;  // RewardedLoad answers RewardFailed
  bool fail_reward_show = false;  // RewardedShow answers RewardFailed
  bool skip_reward = false;       // the player closes the ad early: Opened, Closed, no Earned

  // Recorded state.
  bool initialized = false;  // set when the ready callback is delivered
  bool banner_requested = false;
  bool banner_visible = false;
  int rewarded_shows = 0;

  void Init(std::function<void()> ready) override;
  void BannerRequestTop() override;
  void BannerShow() override { banner_visible = true; }
  void BannerHide() override { banner_visible = false; }
  bool BannerVisible() override { return banner_visible; }
  void RewardedLoad() override;
  bool RewardedLoaded() override { return rewarded_loaded; }
  // An ad is used up by showing it; RewardedLoad brings the next one.
  void RewardedShow() override;

 private:
  void Emit(AdEvent event, std::string message = {});
  Deferred m_deferred;
};

// Audio that plays nothing and remembers everything. Ids start at 1; a voice without a loop
// keeps playing until stopped or finished by the test, as headless clips have no length.
class RecordingAudio : public AudioBackend {
 public:
  struct Voice {
    int clip = 0;
    bool loop = false;
    float gain = 1;
    bool playing = false;
  };

  std::vector<std::string> clips;                       // clip id n is clips[n - 1]
  std::map<int, std::pair<float, float>> loop_regions;  // clip id -> (start, end)
  std::vector<Voice> voices;                            // voice id n is voices[n - 1]

  // Loading the same url again gives the same id.
  int LoadClip(const std::string& url) override;
  void SetLoopRegion(int clip, float start, float end) override;
  int Start(int clip, bool loop, float gain) override;
  void SetGain(int voice, float gain) override;
  void Stop(int voice) override;
  bool Playing(int voice) override;

  void Finish(int voice) { Stop(voice); }
  const Voice* Find(int voice) const;
  int PlayingCount() const;
  // The clip id of a url, 0 when it was never loaded.
  int ClipId(const std::string& url) const;
};

// The whole headless platform: files under `data_dir`, a NullBackend and a ManualClock.
// `post` may be empty; set the engine's poster on the cloud and ads once the engine exists.
Platform MakeHeadlessPlatform(PostFn post, const std::string& data_dir);

}  // namespace eng
