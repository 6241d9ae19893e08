/*
 * Implements the built-in components: measuring sprites, laying out labels, hit tests, scrolling,
 * sound and body registration. Label::Layout() breaks and shrinks text into a cache that the
 * drawing getters read. A scroll area takes BeginTouch(), MoveTouch() and EndTouch(), then
 * Advance() carries the remaining speed on; offset changes made along the way pass through
 * SetOffset(), which clamps them and moves the content. Text measuring, audio and bodies reach
 * their backends through the current engine, and cope with there being none.
 */
#include "engine/scene/components.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/linebreak.h"
#include "engine/core/text.h"
#include "engine/physics/physics.h"
#include "engine/render/backend.h"
#include "engine/render/frontend.h"
#include "engine/scene/assets.h"

namespace eng {

Vec2 Sprite::DrawnSize() const {
  // Both sides must be positive to override the manifest; setting just one has no effect.
  if (drawn.x > 0 && drawn.y > 0) return drawn;
  return picture ? picture->size : Vec2{};
}

Vec2 Sprite::WorldSize() const {
  if (!picture) return {};
  // Multiplies the local scales up to the root. Rotation plays no part, and the absolute values
  // below keep a mirrored sprite's size positive.
  Vec3 s = GetNode().LocalScale();
  for (Node* p = GetNode().Parent(); p; p = p->Parent()) {
    Vec3 ps = p->LocalScale();
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  Vec2 size = DrawnSize();
  return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

namespace {
// The returned function holds a plain pointer to the backend, so use it at once rather than
// storing it. Without an engine or a backend, the fixed metrics stand in.
text::AdvanceFn AdvanceFor(int font, float size) {
  if (Engine::HasCurrent()) {
    RenderBackend* backend = Engine::Current().GetPlatform().render.get();
    if (backend)
      return [backend, font, size](char32_t cp) { return backend->Advance(font, size, cp); };
  }
  return [size](char32_t cp) { return FixedAdvance(size, cp); };
}
}  // namespace

namespace {

// `split` tells whether a word or phrase had to be cut across lines.
std::vector<DrawLine> BreakAt(const std::string& text, float width, int font, float size,
                              bool& split) {
  auto lines = text::BreakLines(text, width, AdvanceFor(font, size));
  std::vector<DrawLine> out;
  out.reserve(lines.size());
  split = false;
  for (auto& l : lines) {
    split = split || l.split;
    out.push_back({std::move(l.text), l.width});
  }
  return out;
}

}  // namespace

// Returns a reference into the cache, so a later call after a change to the label replaces the
// lines a caller still holds. Any new field that affects line breaking must join both the
// comparison here and the copies at the end.
const std::vector<DrawLine>& Label::Layout() const {
  LayoutCache& c = m_layout;
  if (c.box == size && c.font == font && c.font_size == font_size &&
      c.min_font_size == min_font_size && c.line_spacing == line_spacing && c.wrap == wrap &&
      c.fit == fit && c.text == text)
    return c.lines;
  const float max_width = wrap ? size.x : 0;
  // Fits when no line is wider than the rectangle (a word longer than a line, or a label that
  // does not wrap) and, unless it grows, the lines are no taller than it.
  auto fits = [&](const std::vector<DrawLine>& lines, float s) {
    // The tiny tolerance keeps rounding from rejecting text that fills the rectangle exactly. A
    // width or height of 0 or less sets no limit.
    if (size.x > 0)
      for (const DrawLine& l : lines)
        if (l.width > size.x * (1 + 1e-5f)) return false;
    if (fit == LabelFit::Grow || size.y <= 0) return true;
    return static_cast<float>(lines.size()) * LineHeightAt(s) <= size.y * (1 + 1e-5f);
  };
  float drawn = font_size;
  bool split = false;
  std::vector<DrawLine> lines = BreakAt(text, max_width, font, drawn, split);
  // A label that shrinks would rather be smaller than cut a word ("エンディン/グ条件"); when
  // even the smallest size cuts one, it keeps the largest size that fitted with the cut.
  const bool avoid_cuts = fit == LabelFit::Shrink;
  float cut_size = 0;
  std::vector<DrawLine> cut_lines;
  // One step is 1 unit (a pixel at design size): each step breaks the text anew.
  while (!text.empty() && drawn > min_font_size) {
    const bool fitted = fits(lines, drawn);
    if (fitted && !(avoid_cuts && split)) break;
    // Sizes only go down, so the first fit with a cut word is the largest one.
    if (fitted && cut_size == 0) {
      cut_size = drawn;
      cut_lines = lines;
    }
    drawn = std::max(min_font_size, drawn - 1);
    lines = BreakAt(text, max_width, font, drawn, split);
  }
  // If 40 fits with a cut and every size down to 32 cuts too, the lines of 40 return. If 36 fits
  // without a cut, the loop stopped there and split is false.
  if (split && cut_size > 0) {
    drawn = cut_size;
    lines = std::move(cut_lines);
  }
  c.lines = std::move(lines);
  c.drawn_size = drawn;
  c.text = text;
  c.font = font;
  c.font_size = font_size;
  c.min_font_size = min_font_size;
  c.line_spacing = line_spacing;
  c.box = size;
  c.wrap = wrap;
  c.fit = fit;
  return c.lines;
}

std::vector<DrawLine> Label::DrawnLines() const {
  const std::vector<DrawLine>& all = Layout();
  if (reveal < 0) return all;
  const std::u32string source = text::ToU32(text);
  // reveal counts UTF-16 units while the lines are compared as code points, so the prefix is
  // converted before counting.
  const size_t shown = text::ToU32(text::U16Prefix(text, static_cast<size_t>(reveal))).size();
  auto dropped = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; };
  // Every line stays (empty until reached), so that the block stands where it will stand.
  // Each line is a run of the source; what lies between runs is what breaking dropped.
  std::vector<DrawLine> out;
  out.reserve(all.size());
  size_t at = 0;
  for (const DrawLine& line : all) {
    const std::u32string chars = text::ToU32(line.text);
    // Steps over whitespace lost at the break, but stops at a character that starts the line. If
    // "ab cd" breaks into "ab" and "cd", a reveal of 4 gives "ab" and "c": the dropped space used
    // up one unit.
    if (!chars.empty())
      while (at < source.size() && dropped(source[at]) && source[at] != chars[0]) ++at;
    const size_t take = at < shown ? std::min(chars.size(), shown - at) : 0;
    out.push_back({text::FromU32(std::u32string_view(chars).substr(0, take)), line.width});
    at += chars.size();
  }
  return out;
}

float Label::DrawnFontSize() const {
  // Called to bring the cache up to date before drawn_size is read.
  Layout();
  return m_layout.drawn_size;
}

float Label::PreferredWidth() const {
  auto lines = text::BreakLines(text, 0, AdvanceFor(font, font_size));
  float w = 0;
  for (auto& l : lines) w = std::max(w, l.width);
  return w;
}

float Label::PreferredHeight() const {
  if (text.empty()) return 0;
  const float max_width = wrap ? size.x : 0;
  bool split = false;
  // Breaks the text anew at font_size, since the cached lines may belong to a smaller size.
  return static_cast<float>(BreakAt(text, max_width, font, font_size, split).size()) * LineHeight();
}

Vec3 Collider::Centre() const {
  Vec2 p = GetNode().WorldAffine().Apply(offset);
  return {p.x, p.y, GetNode().WorldZ()};
}

bool BoxCollider::Contains(Vec3 world) const {
  // Taking the point into local space lets the plain box test work for a moved, turned or scaled
  // node. Points on the edge count as inside, and depth is ignored.
  Vec2 local = GetNode().WorldAffine().Inverse().Apply({world.x, world.y});
  local = local - offset;
  return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

bool CircleCollider::Contains(Vec3 world) const {
  Vec2 local = GetNode().WorldAffine().Inverse().Apply({world.x, world.y});
  local = local - offset;
  // Comparing squares saves a root. The test is in local units, so an uneven node scale makes the
  // area an ellipse in the world.
  return local.x * local.x + local.y * local.y <= radius * radius;
}

// ---- scroll areas ----------------------------------------------------------------------------

namespace {
constexpr float kDragThresholdVirtualPx = 12.0f;
constexpr float kDeceleration = 0.135f;  // fraction of speed kept after one second
}  // namespace

Vec2 ScrollArea::MaxOffset() const {
  // Content of 300 in a viewport of 100 can scroll by 200; content that is smaller than the
  // viewport cannot scroll.
  return {horizontal ? std::max(0.0f, content_size.x - viewport.x) : 0.0f,
          vertical ? std::max(0.0f, content_size.y - viewport.y) : 0.0f};
}

float ScrollArea::Normalized() const {
  Vec2 m = MaxOffset();
  // When both axes scroll, the vertical one decides. With no room to scroll the result is 0, which
  // also avoids dividing by zero.
  if (vertical) return m.y > 0 ? m_offset.y / m.y : 0;
  return m.x > 0 ? m_offset.x / m.x : 0;
}

void ScrollArea::SetNormalized(float t) {
  Vec2 m = MaxOffset();
  t = Clamp(t, 0, 1);
  SetOffset({horizontal ? m.x * t : 0, vertical ? m.y * t : 0});
}

void ScrollArea::SetOffset(Vec2 offset) {
  Vec2 m = MaxOffset();
  m_offset = {Clamp(offset.x, 0, m.x), Clamp(offset.y, 0, m.y)};
  Apply();
}

// Content moves up as the offset grows (reading downwards) and left when scrolling sideways.
void ScrollArea::Apply() {
  if (!content) return;
  // The start position is taken once, and each new position is computed from it, so repeated
  // scrolling does not drift.
  if (!m_base_known) {
    m_content_base = content->LocalPosition();
    m_base_known = true;
  }
  Vec3 p = m_content_base;
  p.x -= m_offset.x;
  p.y += m_offset.y;
  content->SetLocalPosition(p);
}

void ScrollArea::Rebase() {
  m_offset = {};
  m_velocity = {};
  // Without content the base stays unknown, and is taken when content is first touched or moved.
  m_base_known = content != nullptr;
  if (content) m_content_base = content->LocalPosition();
}

bool ScrollArea::ContainsWorld(Vec3 world) const {
  Vec2 local = GetNode().WorldAffine().Inverse().Apply({world.x, world.y});
  return std::fabs(local.x) <= viewport.x * 0.5f && std::fabs(local.y) <= viewport.y * 0.5f;
}

void ScrollArea::BeginTouch(Vec3 world) {
  m_captured = true;
  m_dragging = false;
  m_velocity = {};
  m_touch_start = m_touch_last = world;
  if (!m_base_known && content) {
    m_content_base = content->LocalPosition();
    m_base_known = true;
  }
}

void ScrollArea::MoveTouch(Vec3 world) {
  if (!m_captured) return;
  Affine2 inv = GetNode().WorldAffine().Inverse();
  // Both points go through the same inverse, so the drag is measured in the node's local units
  // whatever its scale.
  Vec2 a = inv.Apply({m_touch_last.x, m_touch_last.y});
  Vec2 b = inv.Apply({world.x, world.y});
  if (!m_dragging) {
    // Past a small threshold the touch is a scroll, not a tap.
    Engine& e = Engine::Current();
    Vec2 s0 = e.WorldToScreen(m_touch_start), s1 = e.WorldToScreen(world);
    // Distances are scaled to a screen 1080 high, so the threshold of 12 means 24 pixels on a
    // screen 2160 high.
    float scale = 1080.0f / std::max(1.0f, e.ScreenPixels().y);
    float dx = (s1.x - s0.x) * scale, dy = (s1.y - s0.y) * scale;
    float along = vertical && !horizontal
                      ? std::fabs(dy)
                      : (horizontal && !vertical ? std::fabs(dx) : std::hypot(dx, dy));
    // m_touch_last is not moved on here, so the first scrolling step includes the distance covered
    // below the threshold.
    if (along < kDragThresholdVirtualPx) return;
    m_dragging = true;
  }
  Vec2 d = b - a;
  // The floor keeps the speed below finite when a frame reports no elapsed time.
  float dt = std::max(1e-4f, Engine::Current().GetTime().unscaled_dt);
  Vec2 step{horizontal ? -d.x : 0, vertical ? d.y : 0};
  m_velocity = step * (1.0f / dt);
  SetOffset(m_offset + step);
  m_touch_last = world;
}

// With inertia the last drag speed stays for Advance() to use. Dragging() remains true until that
// call, so a release can still be told from a tap.
void ScrollArea::EndTouch() {
  m_captured = false;
  if (!inertia) m_velocity = {};
}

void ScrollArea::Advance(float dt) {
  if (m_captured) {
    if (!m_dragging) m_velocity = {};
    return;
  }
  m_dragging = false;
  if (!inertia || (std::fabs(m_velocity.x) < 1e-3f && std::fabs(m_velocity.y) < 1e-3f)) return;
  SetOffset(m_offset + m_velocity * dt);
  // The power makes slowing independent of the frame rate: two steps of half a second keep about
  // 0.367 each, together the same 0.135 as one full second.
  float keep = std::pow(kDeceleration, dt);
  m_velocity = m_velocity * keep;
  Vec2 m = MaxOffset();
  // Speed into an end is dropped, so the content comes to rest there. An axis that cannot scroll
  // has both ends at 0 and stops as well.
  if (m_offset.x <= 0 || m_offset.x >= m.x) m_velocity.x = 0;
  if (m_offset.y <= 0 || m_offset.y >= m.y) m_velocity.y = 0;
}

// ---- audio -----------------------------------------------------------------------------------

void AudioSource::Play() {
  if (!Engine::HasCurrent()) return;
  AudioBackend* audio = Engine::Current().GetPlatform().audio.get();
  if (!audio || clip.empty()) return;
  // One source holds one voice, so playing again cuts off the previous sound.
  if (m_voice >= 0) audio->Stop(m_voice);
  int id = audio->LoadClip(clip);
  if (loop && loop_end > loop_start) audio->SetLoopRegion(id, loop_start, loop_end);
  // Must come before Start(), which takes the freshly computed m_gain.
  UpdateGain();
  m_voice = audio->Start(id, loop, m_gain);
}

void AudioSource::Stop() {
  if (m_voice < 0 || !Engine::HasCurrent()) return;
  if (AudioBackend* audio = Engine::Current().GetPlatform().audio.get()) audio->Stop(m_voice);
  // Clearing the voice makes a second Stop() do nothing.
  m_voice = -1;
}

bool AudioSource::IsPlaying() const {
  if (m_voice < 0 || !Engine::HasCurrent()) return false;
  AudioBackend* audio = Engine::Current().GetPlatform().audio.get();
  return audio && audio->Playing(m_voice);
}

// Gain = volume x distance roll-off (listener 10 units in front of the camera) x listener volume.
void AudioSource::UpdateGain() {
  if (!Engine::HasCurrent()) return;
  Engine& e = Engine::Current();
  float rolloff = 1;
  if (spatial) {
    Vec3 listener = e.CameraCentre();
    listener.z = -10;
    constexpr float kNear = 10.0f;
    float d = Distance(GetNode().Position(), listener);
    // Full gain within 10 units, then falling with distance: 20 units give 0.5. The max also
    // prevents division by zero.
    rolloff = std::min(1.0f, kNear / std::max(d, kNear));
  }
  m_gain = Clamp(volume, 0, 1) * rolloff * e.ListenerVolume();
  if (m_voice >= 0)
    if (AudioBackend* audio = e.GetPlatform().audio.get()) audio->SetGain(m_voice, m_gain);
}

void AudioSource::OnNodeActivated() {
  if (play_on_awake) Play();
}

void AudioSource::OnNodeDeactivated() {
  Stop();
}

// ---- bodies ----------------------------------------------------------------------------------

void Body::OnAttach() {
  if (Engine::HasCurrent()) Engine::Current().GetPhysics().BodyAdded();
}

void Body::OnDetach() {
  if (Engine::HasCurrent()) Engine::Current().GetPhysics().BodyRemoved();
}

}  // namespace eng
