/*
 * Runs the engine on a headless platform, with time that moves only when a caller asks for frames.
 * Touch helpers find a node's world point, turn it into device pixels and queue it as a pointer
 * event; the frame that follows makes the engine apply it through its normal hit test. Setup
 * errors are kept in m_error, so look at that before driving the scene. The waiting helpers run
 * frames until something is seen or the time is used up.
 */
#include "engine/app/harness.h"

#include <cmath>
#include <filesystem>
#include <random>

#include "engine/core/log.h"
#include "engine/render/frontend.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"

namespace eng {

namespace fs = std::filesystem;

Harness::Harness(HarnessOptions options) : m_options(std::move(options)) {
  m_data_dir = m_options.data_dir;
  // Without a given folder, each harness gets its own under the temporary directory, named with
  // two random numbers so that parallel runs keep apart. Only such a folder is deleted at the end.
  if (m_data_dir.empty()) {
    std::random_device rd;
    fs::path p =
        fs::temp_directory_path() / ("eighteen-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(p);
    m_data_dir = p.string();
    m_own_data_dir = true;
  }
  Platform platform = MakeHeadlessPlatform({}, m_data_dir);
  EngineConfig config;
  config.assets_dir = m_options.assets_dir;
  config.seed = m_options.seed;
  m_engine = std::make_unique<Engine>(std::move(platform), config);
  // Results from the cloud and the ads go through the engine's queue, so they arrive at the start
  // of a frame and not in the middle of a call.
  Cloud().SetPoster(m_engine->Poster());
  Ads().SetPoster(m_engine->Poster());
  // Language, network and clock are set before the scene loads, so scripts find them in place from
  // the start.
  Device().language = m_options.language;
  if (m_options.offline) Device().network = Reachability::NotReachable;
  if (!m_options.clock.empty() && !Clock().SetIso(m_options.clock))
    m_error = "cannot read the clock '" + m_options.clock + "'";
  m_engine->Renderer().SetRecordPaths(true);
  // A bad clock leaves its message in m_error and the scene is not loaded. An empty scene name is
  // no error: the engine simply runs without a scene file.
  if (m_error.empty() && !m_options.scene.empty()) m_engine->LoadScene(m_options.scene, &m_error);
}

Harness::~Harness() {
  // The engine goes first, because its storage works in the folder removed below. The error code
  // keeps a failed removal from throwing out of the destructor.
  m_engine.reset();
  if (m_own_data_dir) {
    std::error_code ec;
    fs::remove_all(m_data_dir, ec);
  }
}

Scene& Harness::GetScene() {
  return m_engine->GetScene();
}
// This cast and those below are unchecked. They hold because the constructor builds a headless
// platform; putting another kind of service into it would break them.
HeadlessDevice& Harness::Device() {
  return static_cast<HeadlessDevice&>(*m_engine->GetPlatform().device);
}
HeadlessKeyboard& Harness::Keyboard() {
  return static_cast<HeadlessKeyboard&>(*m_engine->GetPlatform().keyboard);
}
HeadlessCloud& Harness::Cloud() {
  return static_cast<HeadlessCloud&>(*m_engine->GetPlatform().cloud);
}
HeadlessAds& Harness::Ads() {
  return static_cast<HeadlessAds&>(*m_engine->GetPlatform().ads);
}
RecordingAudio& Harness::Audio() {
  return static_cast<RecordingAudio&>(*m_engine->GetPlatform().audio);
}
ManualClock& Harness::Clock() {
  return static_cast<ManualClock&>(*m_engine->GetPlatform().clock);
}
FileStorage& Harness::Storage() {
  return static_cast<FileStorage&>(*m_engine->GetPlatform().storage);
}
NullBackend& Harness::Render() {
  return static_cast<NullBackend&>(*m_engine->GetPlatform().render);
}

void Harness::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    // The clock moves first, so scripts read the new time during the frame. It takes the full step
    // while the engine caps its own at 1/3 s: with a step of 0.5 the two drift apart.
    Clock().Advance(m_options.dt);
    m_engine->Frame(m_options.dt);
  }
}

void Harness::Seconds(float s) {
  // Part of a frame counts as a whole one: 2.4 frames become 3. The small subtraction keeps
  // rounding noise such as 60.00001 from adding a 61st.
  Frames(static_cast<int>(std::ceil(s / m_options.dt - 1e-4)));
}

std::optional<Vec3> Harness::TouchPoint(const std::string& path) {
  Node* n = GetScene().Resolve(path);
  if (!n || !n->ActiveInHierarchy()) return std::nullopt;
  // The collider's centre is preferred because the hit test goes by colliders, which need not sit
  // on the node's own position.
  if (auto* c = n->Get<Collider>()) return c->Centre();
  return n->Position();
}

void Harness::PressAt(Vec3 world) {
  m_engine->PointerDown(m_engine->WorldToScreen(world));
}
void Harness::ReleaseAt(Vec3 world) {
  m_engine->PointerUp(m_engine->WorldToScreen(world));
}

void Harness::TapAt(Vec3 world) {
  PressAt(world);
  // The frame between press and release lets scripts see the pointer held; both events in one
  // frame would skip OnDrag.
  Frames(1);
  ReleaseAt(world);
  Frames(1);
}

// The pointer stays down until a release. True means the node was found and active, not that it
// took the touch: another collider may lie in front.
bool Harness::Press(const std::string& path) {
  auto p = TouchPoint(path);
  if (!p) return false;
  PressAt(*p);
  Frames(1);
  return true;
}

bool Harness::Release(const std::string& path) {
  // The point is looked up afresh, so a node that moved is released where it is now. If it is gone
  // or inactive, nothing is queued and the pointer stays down.
  auto p = TouchPoint(path);
  if (!p) return false;
  ReleaseAt(*p);
  Frames(1);
  return true;
}

bool Harness::Tap(const std::string& path) {
  auto p = TouchPoint(path);
  if (!p) return false;
  TapAt(*p);
  return true;
}

// The path starts from the point found at the beginning, even if the node moves along. A delta of
// 3 over 3 frames goes to +1, +2 and +3, and with the press and the release takes 5 frames.
bool Harness::Drag(const std::string& path, Vec2 delta, int frames) {
  auto p = TouchPoint(path);
  if (!p) return false;
  frames = std::max(1, frames);
  PressAt(*p);
  Frames(1);
  for (int i = 1; i <= frames; ++i) {
    float t = static_cast<float>(i) / frames;
    m_engine->PointerMove(m_engine->WorldToScreen({p->x + delta.x * t, p->y + delta.y * t, 0}));
    Frames(1);
  }
  ReleaseAt({p->x + delta.x, p->y + delta.y, 0});
  Frames(1);
  return true;
}

bool Harness::PointerAt(Vec3 world) {
  // With the pointer held, the move would be a drag, so it is refused.
  if (m_engine->GetInput().down) return false;
  m_engine->PointerMove(m_engine->WorldToScreen(world));
  Frames(1);
  return true;
}

void Harness::SetAcceleration(Vec3 g) {
  Device().acceleration = g;
}
void Harness::SetMotion(MotionState state) {
  Device().motion = state;
}
void Harness::SetNetwork(bool on) {
  Device().network = on ? Reachability::LocalArea : Reachability::NotReachable;
}
void Harness::TypeText(const std::string& text) {
  Keyboard().Type(text);
  Keyboard().Submit();
}
bool Harness::SetClock(const std::string& iso) {
  return Clock().SetIso(iso);
}

bool Harness::WaitActive(const std::string& path, float seconds) {
  // With 0.25 s and a step of 0.1, the limit is 3 frames and 4 looks, one before the first frame
  // and one after the last. Zero seconds looks once and runs nothing. The path is resolved each
  // time, as the node may appear later.
  int limit = static_cast<int>(std::ceil(seconds / m_options.dt));
  for (int i = 0; i <= limit; ++i) {
    Node* n = GetScene().Resolve(path);
    if (n && n->ActiveInHierarchy()) return true;
    if (i < limit) Frames(1);
  }
  return false;
}

bool Harness::WaitLog(const std::string& text, float seconds) {
  int limit = static_cast<int>(std::ceil(seconds / m_options.dt));
  for (int i = 0; i <= limit; ++i) {
    // The whole log is searched on each pass, so a line written before this call also counts.
    const auto& lines = Log::Lines();
    for (size_t k = 0; k < lines.size(); ++k)
      if (lines[k].find(text) != std::string::npos) return true;
    if (i < limit) Frames(1);
  }
  return false;
}

}  // namespace eng
