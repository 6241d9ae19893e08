// Runs the engine headless for tests and the `eighteen run` tool: a fixed frame time, a seeded
// random, a settable clock and device, and touches that go through the real hit testing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/app/engine.h"
#include "engine/platform/headless.h"
#include "engine/render/backend.h"

namespace eng {

struct HarnessOptions {
  std::string assets_dir = "assets";
  std::string scene;  // relative to assets_dir; empty: load nothing
  uint64_t seed = 1;
  float dt = 1.0f / 60.0f;
  std::string data_dir;  // empty: a fresh temporary folder
  std::string language = "ko-KR";
  std::string clock;  // ISO time; empty: the manual clock's default
  bool offline = false;
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();

  // False (with error()) when the scene could not be loaded.
  bool Ok() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }

  Engine& GetEngine() { return *m_engine; }
  Scene& GetScene();
  HeadlessDevice& Device();
  HeadlessKeyboard& Keyboard();
  HeadlessCloud& Cloud();
  HeadlessAds& Ads();
  RecordingAudio& Audio();
  ManualClock& Clock();
  FileStorage& Storage();
  NullBackend& Render();
  const std::string& DataDir() const { return m_data_dir; }

  void Frames(int n);
  void Seconds(float s);  // whole frames covering s seconds
  float Dt() const { return m_options.dt; }

  // Touches go through hit testing at the node's collider centre (or its position).
  // False when the path names no active node.
  bool Press(const std::string& path);
  bool Release(const std::string& path);
  bool Tap(const std::string& path);
  void PressAt(Vec3 world);
  void ReleaseAt(Vec3 world);
  void TapAt(Vec3 world);
  bool Drag(const std::string& path, Vec2 world_delta, int frames);
  // Moves the pointer without a press (a mouse hovering) and runs one frame. False, moving
  // nothing, while the pointer is held: that would be a drag.
  bool PointerAt(Vec3 world);
  // The world point scripted touches use for a node.
  std::optional<Vec3> TouchPoint(const std::string& path);

  void SetAcceleration(Vec3 g);  // the reading only; the motion state stays
  void SetMotion(MotionState state);
  void SetNetwork(bool on);
  void TypeText(const std::string& text);
  bool SetClock(const std::string& iso);

  // Runs frames until the node is active or the log has the text; false after `seconds`.
  bool WaitActive(const std::string& path, float seconds);
  bool WaitLog(const std::string& text, float seconds);

 private:
  HarnessOptions m_options;
  std::string m_data_dir;
  bool m_own_data_dir = false;
  std::string m_error;
  std::unique_ptr<Engine> m_engine;
};

}  // namespace eng
