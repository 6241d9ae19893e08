// The built-in components: drawables, colliders, scroll areas, clips, masks, audio, bodies.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/node.h"

namespace eng {

struct SpriteInfo;

// Draw order: sorting layer (index in the scene's layer table), then order within the layer.
struct SortKey {
  int layer = 0;
  int order = 0;
  bool operator==(const SortKey&) const = default;
};

template <class T>
class ComponentOf : public Component {
 public:
  using KindOwner = T;
  static bool KindMatches(ComponentKind k) { return k == T::kKind; }
  ComponentOf() : Component(T::kKind) {}
  std::unique_ptr<Component> Clone(const RemapFn& remap) const override {
    auto c = std::make_unique<T>(static_cast<const T&>(*this));
    c->RemapRefs(remap);
    return c;
  }
  void RemapRefs(const RemapFn&) {}
};

// A picture in the world, sized by the sprite manifest times the node's scale.
class Sprite : public ComponentOf<Sprite> {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Sprite;
  const char* TypeName() const override { return "sprite"; }
  const SpriteInfo* picture = nullptr;
  Color color;
  SortKey sort;
  Vec2 drawn{0, 0};  // local units; zero: the manifest's size (wide screens stretch backdrops)
  Vec2 DrawnSize() const;
  Vec2 WorldSize() const;
};

// A rectangle (a picture stretched to it, or a flat colour) with an optional fill amount.
class Image : public ComponentOf<Image> {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Image;
  const char* TypeName() const override { return "image"; }
  const SpriteInfo* picture = nullptr;  // none: a flat colour
  Color color;
  Vec2 size{100, 100};  // local units
  Vec2 pivot{0.5f, 0.5f};
  FillMode fill = FillMode::None;
  float fill_amount = 1;
  SortKey sort;
};

// How a label meets its rectangle when its text at `font_size` does not fit.
enum class LabelFit : uint8_t {
  Shrink,  // the font shrinks step by step until the text fits, never below `min_font_size`
  Grow,    // the height follows the text (code sizes a box around it); only the width counts
};

// A text label in a rectangle; measures its preferred size through the drawing backend.
class Label : public ComponentOf<Label> {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Label;
  const char* TypeName() const override { return "label"; }
  std::string text;
  int font = 0;
  float font_size = 40;
  Color color{0, 0, 0, 1};
  Vec2 size{400, 100};  // local units; width 0 or wrap false: no wrapping
  Vec2 pivot{0.5f, 0.5f};
  HAlign halign = HAlign::Center;
  VAlign valign = VAlign::Middle;
  float line_spacing = 1;
  bool wrap = true;
  LabelFit fit = LabelFit::Shrink;
  // The smallest size shrinking reaches, in local units: labels sit in canvas units (100 a
  // world unit), where 32 is the smallest text a phone still reads.
  float min_font_size = 32;
  // How much of the text is drawn, in UTF-16 units (-1: all): typing reveals the text laid out
  // whole, so its lines never change while it types.
  int reveal = -1;
  SortKey sort;

  // Width of the text laid out on one line per explicit break; height of the text wrapped to
  // the rectangle's width. Both in local units, at `font_size` (before any shrinking).
  float PreferredWidth() const;
  float PreferredHeight() const;
  float LineHeight() const { return LineHeightAt(font_size); }
  // The size the text is drawn at: `font_size`, or smaller where it shrinks to fit.
  float DrawnFontSize() const;
  float DrawnLineHeight() const { return LineHeightAt(DrawnFontSize()); }
  // Lines wrapped to the rectangle at the drawn size; kept until the text, font, sizes or the
  // rectangle change.
  const std::vector<DrawLine>& Layout() const;
  // The lines as drawn: Layout() cut to `reveal`; each keeps its whole line's width, so that
  // aligned text stands where it will stand when all of it shows.
  std::vector<DrawLine> DrawnLines() const;

 private:
  float LineHeightAt(float size) const { return size * 1.25f * line_spacing; }
  struct LayoutCache {
    std::string text;
    int font = -1;
    float font_size = 0, min_font_size = 0, line_spacing = 0;
    Vec2 box{-1, -1};
    bool wrap = true;
    LabelFit fit = LabelFit::Shrink;
    float drawn_size = 0;
    std::vector<DrawLine> lines;
  };
  mutable LayoutCache m_layout;
};

class Collider : public Component {
 public:
  using KindOwner = Collider;
  static bool KindMatches(ComponentKind k) {
    return k == ComponentKind::BoxCollider || k == ComponentKind::CircleCollider;
  }
  explicit Collider(ComponentKind kind) : Component(kind) {}
  Vec2 offset;
  bool solid = false;  // bodies bounce off it (colliders of bodies are always solid)
  // Whether a world point lies inside.
  virtual bool Contains(Vec3 world) const = 0;
  // The world point at the middle of the shape (where scripted taps press).
  Vec3 Centre() const;
};

class BoxCollider : public Collider {
 public:
  using KindOwner = BoxCollider;
  static bool KindMatches(ComponentKind k) { return k == ComponentKind::BoxCollider; }
  BoxCollider() : Collider(ComponentKind::BoxCollider) {}
  const char* TypeName() const override { return "box"; }
  std::unique_ptr<Component> Clone(const RemapFn&) const override {
    return std::make_unique<BoxCollider>(*this);
  }
  Vec2 size{1, 1};
  bool Contains(Vec3 world) const override;
};

class CircleCollider : public Collider {
 public:
  using KindOwner = CircleCollider;
  static bool KindMatches(ComponentKind k) { return k == ComponentKind::CircleCollider; }
  CircleCollider() : Collider(ComponentKind::CircleCollider) {}
  const char* TypeName() const override { return "circle"; }
  std::unique_ptr<Component> Clone(const RemapFn&) const override {
    return std::make_unique<CircleCollider>(*this);
  }
  float radius = 0.5f;
  bool Contains(Vec3 world) const override;
};

// Clips what its node's descendants draw to a rectangle (local units, centred on the pivot).
class RectClip : public ComponentOf<RectClip> {
 public:
  static constexpr ComponentKind kKind = ComponentKind::RectClip;
  const char* TypeName() const override { return "clip"; }
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
};

// Covers the whole screen with a colour except an elliptic hole of `size` around the node.
class SpriteMask : public ComponentOf<SpriteMask> {
 public:
  static constexpr ComponentKind kKind = ComponentKind::SpriteMask;
  const char* TypeName() const override { return "hole"; }
  Color color{0, 0, 0, 1};
  Vec2 size{1, 1};  // local units
  SortKey sort;
};

// Drag to scroll a content node inside a viewport; works alongside colliders under the finger.
class ScrollArea : public ComponentOf<ScrollArea> {
 public:
  static constexpr ComponentKind kKind = ComponentKind::ScrollArea;
  const char* TypeName() const override { return "scroll"; }
  void RemapRefs(const RemapFn& remap) {
    if (content) content = remap(content);
  }
  Node* content = nullptr;
  Vec2 viewport{100, 100};  // local units, centred on the node
  Vec2 content_size{100, 100};
  bool vertical = true;
  bool horizontal = false;
  bool inertia = true;

  // 0 at the start (top or left), 1 at the end.
  float Normalized() const;
  void SetNormalized(float t);
  // Scroll offset from the start, local units.
  Vec2 Offset() const { return m_offset; }
  void SetOffset(Vec2 offset);
  // The content's current position becomes the start of the scroll (after code moved it).
  void Rebase();
  Vec2 MaxOffset() const;
  bool Dragging() const { return m_dragging; }

  // Engine side
  bool ContainsWorld(Vec3 world) const;
  void BeginTouch(Vec3 world);
  void MoveTouch(Vec3 world);
  void EndTouch();
  void Advance(float dt);
  bool Captured() const { return m_captured; }

 private:
  void Apply();
  Vec2 m_offset;
  Vec2 m_velocity;
  bool m_captured = false;
  bool m_dragging = false;
  bool m_base_known = false;
  Vec3 m_content_base;
  Vec3 m_touch_start;
  Vec3 m_touch_last;
};

// Plays a clip; its gain follows the volume, the distance to the listener and the listener volume.
class AudioSource : public ComponentOf<AudioSource> {
 public:
  static constexpr ComponentKind kKind = ComponentKind::AudioSource;
  const char* TypeName() const override { return "audio"; }
  std::string clip;  // path under the assets folder
  float volume = 1;
  bool loop = false;
  bool spatial = false;  // attenuated by distance from the listener
  bool play_on_awake = false;
  float loop_start = 0;  // seconds; loop_end 0 loops the whole clip
  float loop_end = 0;

  void Play();
  void Stop();
  bool IsPlaying() const;
  float CurrentGain() const { return m_gain; }
  void UpdateGain();

 protected:
  void OnNodeActivated() override;
  void OnNodeDeactivated() override;

 private:
  int m_voice = -1;
  float m_gain = 0;
};

// A dynamic physics body: falls, bounces off solid colliders and other bodies, reports hits.
class Body : public ComponentOf<Body> {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Body;
  const char* TypeName() const override { return "body"; }
  Vec2 velocity;
  float gravity_scale = 1;
  float restitution = 0.4f;
  float friction = 0.2f;
  bool simulated = true;

 protected:
  // The physics steps only while some body exists in the scene.
  void OnAttach() override;
  void OnDetach() override;
};

}  // namespace eng
