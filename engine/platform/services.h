// The platform services the game reaches through the engine. Each has a headless implementation
// (every value settable, every failure forcible) and a browser one. Callbacks are never called
// synchronously: services hand them to the engine, which runs them at the start of the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/math.h"

namespace eng {

// Queues a callback for the start of the next frame (the engine's main-thread queue).
using PostFn = std::function<void(std::function<void()>)>;

using Bytes = std::vector<uint8_t>;

// The private folder "Data". Names are plain file names (no folders, no "..").
class Storage {
 public:
  virtual ~Storage() = default;
  virtual std::optional<Bytes> Read(std::string_view name) = 0;
  // Replaces the file atomically (temporary file, flush, rename); false when it could not.
  virtual bool Write(std::string_view name, std::span<const uint8_t> data) = 0;
  virtual bool Exists(std::string_view name) = 0;
  virtual bool Remove(std::string_view name) = 0;
  virtual std::optional<DateTime> LastWrite(std::string_view name) = 0;
  virtual std::vector<std::string> List() = 0;
};

enum class Reachability { NotReachable = 0, Carrier = 1, LocalArea = 2 };

// Device facts and switches.
// Insets of the notch and rounded corners, in device pixels.
struct SafeArea {
  float top = 0, right = 0, bottom = 0, left = 0;
};

enum class MotionState { Ready, Waiting, Absent };

// "ready", "waiting" or "absent": the names dumps and scripts use.
inline const char* MotionStateName(MotionState m) {
  return m == MotionState::Ready ? "ready" : m == MotionState::Waiting ? "waiting" : "absent";
}

class Device {
 public:
  virtual ~Device() = default;
  virtual std::string SystemLanguage() = 0;  // "ko-KR", "ja", ...
  virtual Reachability Network() = 0;
  virtual std::string AppVersion() = 0;
  virtual Vec2 ScreenPixels() = 0;  // the drawing surface in device pixels
  virtual SafeArea Insets() = 0;    // of the drawing surface, in device pixels
  virtual void Vibrate() = 0;
  virtual void KeepAwake(bool on) = 0;
  virtual void TargetFrameRate(int fps) = 0;
  // In g, in the screen's frame as the player holds it: x to the right edge, y to the top edge,
  // z out of the screen; (0, 0, -1) lying flat face up. Tilting the right edge down raises x, the
  // top edge away raises y, in either landscape.
  virtual Vec3 Acceleration() = 0;
  // Whether Acceleration() reads a real sensor: ready (numeric readings arrive), waiting (asked,
  // nothing settled yet) or absent (no sensor, permission refused or failed, or no reading came
  // within half a second). Absent: Acceleration() holds its last value and means nothing.
  virtual MotionState Motion() { return MotionState::Ready; }
  // The game wants the sensor (true while the partner's phone is lit) or no longer does. Where
  // the platform must ask the player's permission (iOS), it asks in the next touch's release after
  // a wish, once per run.
  virtual void AskMotion(bool /*wanted*/) {}
  // The wishes for the sensor (AskMotion(true) calls) so far, for tests and dumps; -1 where the
  // device does not count them.
  virtual int MotionAsks() const { return -1; }
};

enum class KeyboardStatus { Closed, Visible, Done, Canceled };

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual void Open(const std::string& initial) = 0;
  virtual void Close() = 0;
  virtual std::string Text() = 0;
  virtual KeyboardStatus Status() = 0;
};

enum class CloudStatus { Success, TimeOut, InternalError, NotAuthorized, NotFound };

// Cloud saved games: signed in or not, games opened by name, bytes read and committed.
class CloudSaves {
 public:
  virtual ~CloudSaves() = default;
  virtual bool SignedIn() = 0;
  virtual void SignIn(std::function<void(bool ok, std::string message)> done) = 0;
  virtual void SignOut() = 0;
  virtual std::string PlayerName() = 0;
  virtual void Read(const std::string& name,
                    std::function<void(CloudStatus, std::optional<Bytes>)> done) = 0;
  virtual void Commit(const std::string& name, Bytes data,
                      std::function<void(CloudStatus)> done) = 0;
};

enum class AdEvent {
  BannerLoaded,
  BannerFailed,
  RewardLoaded,
  RewardFailed,
  RewardOpened,
  RewardEarned,
  RewardClosed
};

class Ads {
 public:
  virtual ~Ads() = default;
  virtual void Init(std::function<void()> ready) = 0;
  virtual void BannerRequestTop() = 0;
  virtual void BannerShow() = 0;
  virtual void BannerHide() = 0;
  virtual bool BannerVisible() = 0;
  virtual void RewardedLoad() = 0;
  virtual bool RewardedLoaded() = 0;
  virtual void RewardedShow() = 0;
  // Events arrive through the engine's queue.
  std::function<void(AdEvent, std::string)> on_event;
};

// Plays decoded clips; gains are computed by the engine's audio sources each frame.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual int LoadClip(const std::string& url) = 0;  // url relative to the assets folder
  // The part of a clip that repeats when it loops, in seconds (end 0: the whole clip). Encoded
  // files begin with a little decoder silence, so a seamless loop plays a region of its file.
  virtual void SetLoopRegion(int clip, float start, float end) = 0;
  virtual int Start(int clip, bool loop, float gain) = 0;
  virtual void SetGain(int voice, float gain) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool Playing(int voice) = 0;
};

class RenderBackend;

// Everything the engine is handed by the program that runs it.
struct Platform {
  std::unique_ptr<RenderBackend> render;
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<Storage> storage;
  std::unique_ptr<Device> device;
  std::unique_ptr<Keyboard> keyboard;
  std::unique_ptr<CloudSaves> cloud;
  std::unique_ptr<Ads> ads;
  std::unique_ptr<Clock> clock;

  Platform();
  Platform(Platform&&) noexcept;
  Platform& operator=(Platform&&) noexcept;
  ~Platform();
};

}  // namespace eng
