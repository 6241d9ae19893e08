/*
 * Runs the world one frame at a time. Pointer calls and posted callbacks are only queued when they
 * arrive; Frame takes them up at fixed points, so scripts meet input and platform results in a
 * steady order. Each frame sets the clock first, then lets callbacks, physics, input, scripts,
 * routines and animators change the scene, and removes destroyed nodes before the draw list is
 * built. The constructor makes the engine the current one and the destructor hands that place
 * back.
 */
#include "engine/app/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/backend.h"
#include "engine/render/frontend.h"
#include "engine/scene/animator.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/loader.h"
#include "engine/scene/scene.h"
#include "engine/scene/script.h"

namespace eng {

namespace {
// Engines nest like a stack: each remembers the one before it and restores it when destroyed. With
// A made first and then B, destroying B makes A current again. Destroy them in reverse order, or a
// remembered pointer outlives its engine.
Engine* g_current = nullptr;
// After a stall of 2 s the world advances by a third of a second only, so it falls behind real
// time and does not jump.
constexpr double kMaxFrame = 1.0 / 3.0;
// With an average of 0.016 and a new dt of 0.036, the next average is 0.016 + 0.020 * 0.2 = 0.020.
constexpr float kSmoothing = 0.2f;  // weight of the newest frame in the moving average

enum PointerKind { kDown, kMove, kUp };
}  // namespace

// Input state between frames: what the finger pressed and which scroll areas it holds.
struct PointerState {
  // Kept from one frame to the next, so the node may be destroyed meanwhile; ask the scene whether
  // it is alive before using it.
  Node* pressed = nullptr;  // node of the collider that took the press
  std::vector<ScrollArea*> scrolls;
};

// The seed is read from m_config because the parameter has already been moved from. This relies on
// m_config being declared before m_random in the class.
Engine::Engine(Platform platform, EngineConfig config)
    : m_platform(std::move(platform)), m_config(std::move(config)), m_random(m_config.seed) {
  m_previous = g_current;
  // Set before the parts are built, so their constructors can already reach Engine::Current().
  g_current = this;
  m_assets = std::make_unique<Assets>(m_config.assets_dir);
  m_scene = std::make_unique<Scene>();
  m_physics = std::make_unique<Physics>();
  m_renderer = std::make_unique<RenderFrontEnd>(*this);
  m_pointer = std::make_unique<PointerState>();
  // The rest of the engine uses the render backend without a null check. The device, in contrast,
  // may be absent and is tested where it is used.
  if (!m_platform.render) m_platform.render = std::make_unique<NullBackend>();
}

Engine::~Engine() {
  // The scene goes first, while the physics, renderer, assets and platform still exist and this
  // engine is still current. Left to member order, the renderer and physics would be gone before
  // it.
  m_scene.reset();
  g_current = m_previous;
}

// Needs a living engine; ask HasCurrent first when there may be none.
Engine& Engine::Current() {
  return *g_current;
}
bool Engine::HasCurrent() {
  return g_current != nullptr;
}

Scene& Engine::GetScene() {
  return *m_scene;
}
Assets& Engine::GetAssets() {
  return *m_assets;
}
Physics& Engine::GetPhysics() {
  return *m_physics;
}
RenderFrontEnd& Engine::Renderer() {
  return *m_renderer;
}

bool Engine::LoadScene(const std::string& scene_file, std::string* error) {
  if (!m_assets->LoadManifests(error)) return false;
  for (auto& s : m_assets->Sprites()) m_platform.render->RegisterPicture(s->id, s->file, s->size);
  // A font's id is its position in the assets' list, so that order must not change after
  // registration.
  for (size_t i = 0; i < m_assets->Fonts().size(); ++i)
    m_platform.render->RegisterFont(static_cast<int>(i), m_assets->Fonts()[i]);
  if (!LoadSceneFile(*m_scene, *m_assets, ScriptRegistry::Global(), scene_file, error))
    return false;
  // Reached only when the whole file has loaded; a failed load never begins the scene.
  m_scene->Begin();
  return true;
}

void Engine::Post(std::function<void()> fn) {
  m_posted.push_back(std::move(fn));
}

// The returned function holds a bare pointer to this engine and must not be called after the
// engine is destroyed.
PostFn Engine::Poster() {
  return [this](std::function<void()> fn) { Post(std::move(fn)); };
}

void Engine::PointerDown(Vec2 px) {
  m_pointer_events.push_back({kDown, px});
}
void Engine::PointerMove(Vec2 px) {
  m_pointer_events.push_back({kMove, px});
}
void Engine::PointerUp(Vec2 px) {
  m_pointer_events.push_back({kUp, px});
}

void Engine::SetCamera(Vec3 centre, float half_height) {
  m_cam_centre = centre;
  m_cam_half_height = half_height > 0 ? half_height : 4.5f;
}

Vec2 Engine::ScreenPixels() {
  Vec2 px = m_platform.device ? m_platform.device->ScreenPixels() : Vec2{};
  // One bad dimension replaces both: a reported 800 by 0 becomes the whole default screen.
  if (px.x <= 0 || px.y <= 0) px = m_config.default_screen;
  return px;
}

SafeArea Engine::ScreenInsets() {
  return m_platform.device ? m_platform.device->Insets() : SafeArea{};
}

Vec3 Engine::ScreenToWorld(Vec2 px) {
  Vec2 w = m_renderer->ScreenTransform().Inverse().Apply(px);
  return {w.x, w.y, 0};
}

Vec2 Engine::WorldToScreen(Vec3 world) {
  return m_renderer->ScreenTransform().Apply({world.x, world.y});
}

void Engine::Quit() { m_scene->RunQuit(); }

namespace {

// Sort order of a collider's node for hit testing: the drawable on it, if any.
SortKey SortOf(const Node& n) {
  if (auto* s = n.Get<Sprite>()) return s->sort;
  if (auto* i = n.Get<Image>()) return i->sort;
  if (auto* l = n.Get<Label>()) return l->sort;
  return {};
}

// The collider under a world point: nearest z, then higher sort, then later in the tree.
Node* HitTest(Scene& scene, Vec3 world) {
  // Every enabled collider containing the point competes for the touch. A node at z -1 beats one
  // at z 0 whatever their sort; at equal z, layer 2 order 0 beats layer 1 order 9. The z values
  // are compared exactly, so even a tiny difference decides before the sort is looked at.
  std::vector<Collider*> all;
  scene.Root().FindInChildren(all, false);
  Node* best = nullptr;
  float best_z = 0;
  SortKey best_sort;
  for (Collider* c : all) {
    if (!c->Enabled() || !c->Contains(world)) continue;
    Node& n = c->GetNode();
    if (&n == best) continue;
    float z = n.WorldZ();
    SortKey s = SortOf(n);
    bool better = false;
    if (!best)
      better = true;
    else if (z != best_z)
      better = z < best_z;
    else if (s.layer != best_sort.layer)
      better = s.layer > best_sort.layer;
    else if (s.order != best_sort.order)
      better = s.order > best_sort.order;
    else
      better = TreeOrderLess(best, &n);
    if (better) best = &n, best_z = z, best_sort = s;
  }
  return best;
}

template <class F>
void ForScripts(Node& n, F&& fn) {
  // The list is taken before any call, so a handler that adds scripts does not disturb the loop.
  // Enabled is asked just before each call, so a script switched off by an earlier handler is
  // skipped.
  std::vector<Script*> scripts = n.GetAll<Script>();
  for (Script* s : scripts)
    if (s->Enabled()) fn(*s);
}

}  // namespace

void Engine::ApplyPointerEvents() {
  PointerState& ps = *m_pointer;
  Scene& scene = *m_scene;
  if (ps.pressed && !scene.Alive(ps.pressed)) ps.pressed = nullptr;
  std::vector<PointerEvent> events;
  // Events queued by a handler during this pass land in the emptied list and wait for the next
  // frame.
  events.swap(m_pointer_events);
  bool moved = false;
  for (auto& ev : events) {
    m_input.pixels = ev.px;
    // On a screen 540 px high the scale is 2, so the point (100, 50) becomes (200, 100).
    float scale = 1080.0f / std::max(1.0f, ScreenPixels().y);
    m_input.virtual_pixels = ev.px * scale;
    m_input.world = ScreenToWorld(ev.px);
    if (ev.kind == kDown) {
      // A second press is dropped, though its position has already been stored above.
      if (m_input.down) continue;  // one pointer
      m_input.down = true;
      ps.scrolls.clear();
      std::vector<ScrollArea*> areas;
      scene.Root().FindInChildren(areas, false);
      for (ScrollArea* a : areas)
        if (a->Enabled() && a->ContainsWorld(m_input.world)) {
          a->BeginTouch(m_input.world);
          ps.scrolls.push_back(a);
        }
      ps.pressed = HitTest(scene, m_input.world);
      if (ps.pressed) ForScripts(*ps.pressed, [](Script& s) { s.OnPress(); });
    } else if (ev.kind == kMove) {
      // A move with nothing held (a hovering mouse) only moves the pointer, kept above.
      if (!m_input.down) continue;
      moved = true;
      for (ScrollArea* a : ps.scrolls)
        if (scene.Alive(&a->GetNode())) a->MoveTouch(m_input.world);
    } else {
      if (!m_input.down) continue;
      m_input.down = false;
      bool scrolled = false;
      for (ScrollArea* a : ps.scrolls)
        if (scene.Alive(&a->GetNode())) {
          // Asked before EndTouch, while the touch is still on. One dragging area is enough to
          // stop the tap.
          scrolled = scrolled || a->Dragging();
          a->EndTouch();
        }
      ps.scrolls.clear();
      // The press is forgotten before any handler runs, so handlers meet a pointer that already
      // holds nothing.
      Node* pressed = ps.pressed;
      ps.pressed = nullptr;
      if (pressed && scene.Alive(pressed)) {
        // Release-anywhere reaches the holder even if it was switched off meanwhile.
        ForScripts(*pressed, [](Script& s) { s.OnReleaseAny(); });
        // A touch that scrolled is not a tap.
        if (!scrolled && scene.Alive(pressed) && pressed->ActiveInHierarchy() &&
            HitTest(scene, m_input.world) == pressed)
          ForScripts(*pressed, [](Script& s) { s.OnRelease(); });
      }
    }
  }
  (void)moved;
  // Once per frame, not per move: five moves in a frame give one OnDrag, and so does a finger that
  // rests. A press and release within the same frame give none.
  if (m_input.down && ps.pressed && scene.Alive(ps.pressed))
    ForScripts(*ps.pressed, [](Script& s) { s.OnDrag(); });
}

void Engine::Frame(double real_dt) {
  // Clock
  double unscaled = std::clamp(real_dt, 0.0, kMaxFrame);
  m_time.unscaled_dt = static_cast<float>(unscaled);
  // A scale of 0 stops dt and the scaled time, while unscaled_time runs on.
  m_time.dt = static_cast<float>(unscaled * m_time.scale);
  // The first frame takes dt as it is, so the average does not have to climb from 0. The counter
  // is raised afterwards, so code run in that frame already reads 1.
  m_time.smooth_dt = m_time.frame == 0
                         ? m_time.dt
                         : m_time.smooth_dt + (m_time.dt - m_time.smooth_dt) * kSmoothing;
  m_time.time += m_time.dt;
  m_time.unscaled_time += unscaled;
  ++m_time.frame;

  // Platform callbacks queued since the last frame (new ones wait for the next).
  std::vector<std::function<void()>> posted;
  posted.swap(m_posted);
  for (auto& fn : posted) fn();

  m_scene->RunPendingStarts();
  m_physics->Advance(*m_scene, m_time.dt);

  ApplyPointerEvents();
  // Collected after the pointer events, whose handlers may have changed the tree.
  std::vector<ScrollArea*> areas;
  m_scene->Root().FindInChildren(areas, false);
  for (ScrollArea* a : areas) a->Advance(m_time.dt);

  m_scene->RunUpdates();
  m_scene->RunRoutines(m_time.time, m_time.frame);

  std::vector<Animator*> animators;
  m_scene->Root().FindInChildren(animators, false);
  for (Animator* a : animators)
    if (m_scene->Alive(&a->GetNode()) && a->GetNode().ActiveInHierarchy()) a->Advance(m_time.dt);

  // Destroyed nodes go only after the frame's script and animator calls, and before sources are
  // collected and the picture is built, so they are neither heard nor drawn.
  m_scene->RunDestroys();

  std::vector<AudioSource*> sources;
  m_scene->Root().FindInChildren(sources, false);
  for (AudioSource* s : sources) s->UpdateGain();

  m_platform.render->Submit(m_renderer->Build());
}

}  // namespace eng
