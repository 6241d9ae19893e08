// The running world: owns the platform, the assets, the scene and the frame loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/platform/services.h"

namespace eng {

class Scene;
class Assets;
class Physics;
class RenderFrontEnd;
class ScriptRegistry;
struct PointerState;

// Frame time. dt and smooth_dt are scaled by `scale`; real frame time is clamped to 1/3 s.
struct Time {
  float dt = 0;           // scaled
  float smooth_dt = 0;    // exponential moving average of dt
  float unscaled_dt = 0;  // clamped real frame time
  double time = 0;        // scaled time since start
  double unscaled_time = 0;
  float scale = 1;
  long frame = 0;
};

// The single pointer, in screen pixels (y down) and on the 1080-px-high virtual screen.
struct Input {
  bool down = false;
  Vec2 pixels;          // device pixels
  Vec2 virtual_pixels;  // the same point on a screen 1080 px high
  Vec3 world;           // on the z = 0 plane
};

struct EngineConfig {
  std::string assets_dir = "assets";
  uint64_t seed = 1;
  // Screen of the camera mapping when the device reports none (headless).
  Vec2 default_screen{1920, 1080};
};

class Engine {
 public:
  Engine(Platform platform, EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running now (the last one constructed and not yet destroyed).
  static Engine& Current();
  static bool HasCurrent();

  // World
  Scene& GetScene();
  Assets& GetAssets();
  Physics& GetPhysics();
  Platform& GetPlatform() { return m_platform; }
  Time& GetTime() { return m_time; }
  const Input& GetInput() const { return m_input; }
  Random& GetRandom() { return m_random; }
  Clock& GetClock() { return *m_platform.clock; }
  const EngineConfig& Config() const { return m_config; }

  // Loads the manifests (sprites, fonts, animations) from the assets folder, then a scene file
  // (path relative to the assets folder, or absolute). On failure `error` says file:line: what.
  bool LoadScene(const std::string& scene_file, std::string* error);

  // One frame: clock, queued callbacks, first updates, physics, input, each-frame calls,
  // routines, animators, deferred destroys, render. `real_dt` in seconds.
  void Frame(double real_dt);
  void SetTimeScale(float scale) { m_time.scale = scale; }

  // Runs every script's quit hook (page hidden or closed, process ending). A page can be hidden
  // and shown many times, so every call runs the hooks again.
  void Quit();

  // Queues a callback for the start of the next frame.
  void Post(std::function<void()> fn);
  PostFn Poster();

  // Pointer events, in device pixels (y down). They are applied in the next frame's input step.
  void PointerDown(Vec2 px);
  void PointerMove(Vec2 px);
  void PointerUp(Vec2 px);

  // Camera: the world centre and half of the visible height, in world units.
  void SetCamera(Vec3 centre, float half_height);
  Vec3 CameraCentre() const { return m_cam_centre; }
  float CameraHalfHeight() const { return m_cam_half_height; }
  float Grey() const { return m_grey; }
  void SetGrey(float g) { m_grey = g; }
  Vec2 ScreenPixels();
  SafeArea ScreenInsets();  // none without a device
  Vec3 ScreenToWorld(Vec2 px);
  Vec2 WorldToScreen(Vec3 world);

  // The global listener volume (0..1) applied to every audio source.
  float ListenerVolume() const { return m_listener_volume; }
  void SetListenerVolume(float v) { m_listener_volume = v; }

  RenderFrontEnd& Renderer();

 private:
  void ApplyPointerEvents();
  struct PointerEvent {
    int kind;
    Vec2 px;
  };

  Platform m_platform;
  EngineConfig m_config;
  Time m_time;
  Input m_input;
  Random m_random;
  std::unique_ptr<Assets> m_assets;
  std::unique_ptr<Scene> m_scene;
  std::unique_ptr<Physics> m_physics;
  std::unique_ptr<RenderFrontEnd> m_renderer;
  std::vector<std::function<void()>> m_posted;
  std::vector<PointerEvent> m_pointer_events;
  std::unique_ptr<PointerState> m_pointer;
  Vec3 m_cam_centre;
  float m_cam_half_height = 4.5f;
  float m_grey = 1;
  float m_listener_volume = 1;
  Engine* m_previous = nullptr;
};

}  // namespace eng
