/*
 * Provides a platform that runs without a window or online services: files on disk plus in-memory
 * cloud, ads and audio. Cloud and ad calls update counters at once but deliver their answers
 * through Deferred, so callers meet the same later callbacks as with a real service. Deferred
 * passes work to its poster, or queues it until SetPoster supplies one. Forced outcomes are read
 * when a call is made, not when its answer arrives. FileStorage replaces a file by writing a
 * temporary one and renaming it, and MakeHeadlessPlatform assembles the parts.
 */
#include "engine/platform/headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/backend.h"

namespace eng {

namespace {

// Shared by Write, which creates such files, and List, which hides them.
constexpr std::string_view kTempSuffix = ".tmp";

// A file name as it may appear in a log line (a NUL or a control character would garble it).
std::string Printable(std::string_view name) {
  std::string out;
  // The cast keeps bytes from 0x80 up, such as those of UTF-8 letters, from looking negative and
  // being replaced.
  for (char c : name) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
  return out;
}

// write may accept only part of the data or be interrupted by a signal, so this loops until
// nothing is left. On failure errno is still set for the caller's message.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A rename is durable only once the folder itself is flushed; the browser's file system has no
// such notion, and its after-write sync does that job.
void SyncFolder(const std::string& folder) {
#ifndef __EMSCRIPTEN__
  // Best effort: the rename has already happened, so a failure here does not turn the write into
  // an error.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  (void)folder;
#endif
}

}  // namespace

// --- FileStorage ------------------------------------------------------------------------------

FileStorage::FileStorage(std::string folder, std::function<void()> after_write)
    : m_folder(folder.empty() ? "." : std::move(folder)), m_after_write(std::move(after_write)) {}

bool FileStorage::ValidName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set of refused characters; a plain literal would
  // end before it. Without separators a name cannot lead out of the folder, and dots inside a
  // longer name are allowed.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool FileStorage::CheckName(std::string_view name, const char* what) const {
  if (ValidName(name)) return true;
  Log::Write("storage: " + std::string(what) + " refused, not a plain file name: \"" +
             Printable(name) + "\"");
  return false;
}

// Does no checking itself, so callers run CheckName first.
std::string FileStorage::PathOf(std::string_view name) const {
  return m_folder + "/" + std::string(name);
}

std::optional<Bytes> FileStorage::Read(std::string_view name) {
  if (!CheckName(name, "read")) return std::nullopt;
  const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;  // a missing file is an ordinary answer, not an error
  Bytes out;
  uint8_t buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Log::Write("storage: read of \"" + Printable(name) + "\" failed: " + std::strerror(errno));
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  // An empty file returns an empty Bytes, which differs from the nothing returned for a missing or
  // unreadable one.
  return out;
}

// The order is write, flush, close, rename. Until the rename the old file stays untouched, so a
// failure at an earlier step leaves the previous contents readable under the target name.
bool FileStorage::Write(std::string_view name, std::span<const uint8_t> data) {
  if (!CheckName(name, "write")) return false;
  std::error_code ec;
  // The error code is not examined, because a folder that could not be made shows up as a failed
  // open below.
  std::filesystem::create_directories(m_folder, ec);
  const std::string target = PathOf(name);
  const std::string temp = target + std::string(kTempSuffix);
  // Takes the reason as finished text, since unlink may overwrite errno before the message is
  // logged.
  auto fail = [&](const std::string& why) {
    ::unlink(temp.c_str());
    Log::Write("storage: write of \"" + Printable(name) + "\" failed: " + why);
    return false;
  };

  // O_TRUNC discards what an interrupted earlier write may have left in the temporary file.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  if (m_fail_writes > 0) {
    // Half the data reaches the disk before it "fills up", as a real failure would leave it.
    --m_fail_writes;
    WriteAll(fd, data.data(), data.size() / 2);
    ::close(fd);
    return fail("no space left on device (forced)");
  }
  if (!WriteAll(fd, data.data(), data.size())) {
    // Saved before close, which can change errno.
    const std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  // The data has to be on disk before the rename, or a crash could leave the new name pointing at
  // incomplete contents.
  if (::fsync(fd) != 0) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  if (::close(fd) != 0) return fail(std::strerror(errno));
  if (std::rename(temp.c_str(), target.c_str()) != 0) return fail(std::strerror(errno));
  SyncFolder(m_folder);
  // Runs only after a completed replacement; failed writes return earlier.
  if (m_after_write) m_after_write();
  return true;
}

bool FileStorage::Exists(std::string_view name) {
  if (!CheckName(name, "exists")) return false;
  struct stat st {};
  // Only regular files count, so a folder of that name gives false.
  return ::stat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileStorage::Remove(std::string_view name) {
  if (!CheckName(name, "remove")) return false;
  if (::unlink(PathOf(name).c_str()) != 0) {
    // Removing a missing file returns false but is not logged, and the after-write hook is skipped
    // because nothing changed.
    if (errno != ENOENT) {
      Log::Write("storage: remove of \"" + Printable(name) + "\" failed: " + std::strerror(errno));
    }
    return false;
  }
  if (m_after_write) m_after_write();
  return true;
}

std::optional<DateTime> FileStorage::LastWrite(std::string_view name) {
  if (!CheckName(name, "last write")) return std::nullopt;
  struct stat st {};
  if (::stat(PathOf(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Ticks are units of 100 ns, and this is the tick count at the Unix epoch, onto which the file
  // time is added. A nanosecond part of 250 adds 2 ticks, the rest being cut off.
  const int64_t unix_epoch = DateTime::FromUnixSeconds(0).utc_ticks;
  return DateTime{unix_epoch + static_cast<int64_t>(st.st_mtim.tv_sec) * DateTime::TicksPerSecond +
                  static_cast<int64_t>(st.st_mtim.tv_nsec) / 100};
}

std::vector<std::string> FileStorage::List() {
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code overloads avoid exceptions: a folder that does not exist yet gives an empty
  // list.
  for (std::filesystem::directory_iterator it(m_folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    // Leftovers of unfinished writes are hidden. A file named exactly ".tmp" is still listed, as
    // the suffix must follow something.
    if (name.size() > kTempSuffix.size() && name.ends_with(kTempSuffix)) continue;
    out.push_back(std::move(name));
  }
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// --- Deferred ---------------------------------------------------------------------------------

void Deferred::SetPoster(PostFn post) {
  m_post = std::move(post);
  // Clearing the poster makes Post queue again.
  if (!m_post) return;
  std::vector<std::function<void()>> waiting;
  // The queue is emptied before anything is handed over, so a poster that runs work at once can
  // lead to further Post calls without disturbing this loop. The waiting work goes out in its
  // original order.
  waiting.swap(m_waiting);
  for (auto& fn : waiting) m_post(std::move(fn));
}

void Deferred::Post(std::function<void()> fn) {
  if (m_post) {
    m_post(std::move(fn));
  } else {
    m_waiting.push_back(std::move(fn));
  }
}

// --- HeadlessCloud ----------------------------------------------------------------------------

void HeadlessCloud::SignIn(std::function<void(bool ok, std::string message)> done) {
  ++sign_ins;
  // The outcome is captured now, but signed_in changes only on delivery. A cloud call made in
  // between still sees the old state.
  m_deferred.Post([this, ok = sign_in_ok, message = sign_in_message, done = std::move(done)] {
    signed_in = ok;
    if (done) done(ok, message);
  });
}

void HeadlessCloud::Read(const std::string& name,
                         std::function<void(CloudStatus, std::optional<Bytes>)> done) {
  ++reads;
  CloudStatus status = CloudStatus::Success;
  std::optional<Bytes> data;
  const auto it = games.find(name);
  // A forced status outranks both the sign-in check and the lookup, and is used up by this one
  // call.
  if (next_read_status) {
    status = *next_read_status;
    // A forced success for an unknown name delivers empty data, so success always comes with a
    // value.
    if (status == CloudStatus::Success) data = it != games.end() ? it->second : Bytes{};
  } else if (!signed_in) {
    status = CloudStatus::NotAuthorized;
  } else if (it == games.end()) {
    status = CloudStatus::NotFound;
  } else {
    data = it->second;
  }
  next_read_status.reset();
  // Carries a copy of the data taken at call time, so a commit made before delivery does not alter
  // this answer.
  m_deferred.Post([status, data = std::move(data), done = std::move(done)]() mutable {
    if (done) done(status, std::move(data));
  });
}

void HeadlessCloud::Commit(const std::string& name, Bytes data,
                           std::function<void(CloudStatus)> done) {
  ++commits;
  CloudStatus status = CloudStatus::Success;
  if (next_commit_status) {
    status = *next_commit_status;
  } else if (!signed_in) {
    status = CloudStatus::NotAuthorized;
  }
  next_commit_status.reset();
  // Stored at once, before the callback is delivered, so a read issued right after the commit
  // finds the new data.
  if (status == CloudStatus::Success) games[name] = std::move(data);
  m_deferred.Post([status, done = std::move(done)] {
    if (done) done(status);
  });
}

// --- HeadlessAds ------------------------------------------------------------------------------

void HeadlessAds::Emit(AdEvent event, std::string message) {
  // on_event is read at delivery, so a handler installed meanwhile still hears it.
  m_deferred.Post([this, event, message = std::move(message)] {
    if (on_event) on_event(event, message);
  });
}

void HeadlessAds::Init(std::function<void()> ready) {
  // initialized turns true on delivery, just before ready is called.
  m_deferred.Post([this, ready = std::move(ready)] {
    initialized = true;
    if (ready) ready();
  });
}

void HeadlessAds::BannerRequestTop() {
  banner_requested = true;
  Emit(fail_banner ? AdEvent::BannerFailed : AdEvent::BannerLoaded,
       fail_banner ? "no banner (forced)" : "");
}

void HeadlessAds::RewardedLoad() {
  if (fail_reward_load) {
    Emit(AdEvent::RewardFailed, "no rewarded ad (forced)");
    return;
  }
  m_deferred.Post([this] {
    // Set on delivery, so showing an ad straight after requesting the load still fails with "no ad
    // loaded".
    rewarded_loaded = true;
    if (on_event) on_event(AdEvent::RewardLoaded, "");
  });
}

void HeadlessAds::RewardedShow() {
  ++rewarded_shows;
  if (fail_reward_show || !rewarded_loaded) {
    Emit(AdEvent::RewardFailed, fail_reward_show ? "show failed (forced)" : "no ad loaded");
    return;
  }
  // One load pays for one show; another needs a new RewardedLoad.
  rewarded_loaded = false;
  Emit(AdEvent::RewardOpened);
  // A skipped reward leaves out only this event. RewardClosed is still posted, so a listener can
  // tell that the ad ended without earning.
  if (!skip_reward) Emit(AdEvent::RewardEarned);
  Emit(AdEvent::RewardClosed);
}

// --- RecordingAudio ---------------------------------------------------------------------------

int RecordingAudio::LoadClip(const std::string& url) {
  // Ids are positions in clips plus one, which leaves 0 free for "not found". Loading the same url
  // again returns its first id: "a", "b", "a" gives 1, 2, 1.
  if (const int id = ClipId(url)) return id;
  clips.push_back(url);
  return static_cast<int>(clips.size());
}

int RecordingAudio::ClipId(const std::string& url) const {
  const auto it = std::find(clips.begin(), clips.end(), url);
  return it == clips.end() ? 0 : static_cast<int>(it - clips.begin()) + 1;
}

void RecordingAudio::SetLoopRegion(int clip, float start, float end) {
  loop_regions[clip] = {start, end};
}

int RecordingAudio::Start(int clip, bool loop, float gain) {
  // An id that LoadClip never gave out returns 0 and records no voice.
  if (clip < 1 || clip > static_cast<int>(clips.size())) return 0;
  voices.push_back({clip, loop, gain, true});
  // Voice handles also count from 1. Stopping only clears a flag and keeps the entry, so earlier
  // handles remain valid and the history can be inspected.
  return static_cast<int>(voices.size());
}

// The pointer is good only until the next Start, which may reallocate voices.
const RecordingAudio::Voice* RecordingAudio::Find(int voice) const {
  if (voice < 1 || voice > static_cast<int>(voices.size())) return nullptr;
  return &voices[voice - 1];
}

void RecordingAudio::SetGain(int voice, float gain) {
  if (Find(voice)) voices[voice - 1].gain = gain;
}

void RecordingAudio::Stop(int voice) {
  if (Find(voice)) voices[voice - 1].playing = false;
}

bool RecordingAudio::Playing(int voice) {
  const Voice* v = Find(voice);
  return v && v->playing;
}

int RecordingAudio::PlayingCount() const {
  // No playback time passes here, so a voice started without looping also counts until Stop is
  // called.
  return static_cast<int>(
      std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.playing; }));
}

// --- the platform -----------------------------------------------------------------------------

Platform MakeHeadlessPlatform(PostFn post, const std::string& data_dir) {
  Platform p;
  p.render = std::make_unique<NullBackend>();
  p.audio = std::make_unique<RecordingAudio>();
  p.storage = std::make_unique<FileStorage>(data_dir);
  p.device = std::make_unique<HeadlessDevice>();
  p.keyboard = std::make_unique<HeadlessKeyboard>();
  // post is copied rather than moved, because the ads object on the next line needs it as well.
  p.cloud = std::make_unique<HeadlessCloud>(post);
  p.ads = std::make_unique<HeadlessAds>(post);
  p.clock = std::make_unique<ManualClock>();
  return p;
}

}  // namespace eng
