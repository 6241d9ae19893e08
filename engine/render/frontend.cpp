/*
 * Turns the active scene tree into one sorted draw list per frame. Build() empties the lists,
 * computes the camera transform once and lets Visit() walk the tree depth first, adding each
 * drawable to m_items and a small sort key to m_keys at the same index. After the walk the keys
 * are sorted, and the items are moved into m_list in that order. Clips go straight into
 * m_list.clips during the walk, so items refer to them by index.
 */
#include "engine/render/frontend.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"

namespace eng {

Affine2 RenderFrontEnd::ScreenTransform() const {
  Vec2 px = m_engine.ScreenPixels();
  // Pixels per world unit come from the height alone, so a wider screen shows more of the world.
  // With 1080 px and a half height of 5.4, k is 100. The offsets below put the camera centre at
  // mid-screen.
  float k = px.y / (2.0f * m_engine.CameraHalfHeight());
  Vec3 c = m_engine.CameraCentre();
  // y grows downward on the screen.
  return {k, 0, 0, -k, px.x * 0.5f - c.x * k, px.y * 0.5f + c.y * k};
}

const DrawList& RenderFrontEnd::Build() {
  Vec2 px = m_engine.ScreenPixels();
  m_list.width_px = static_cast<int>(px.x);
  m_list.height_px = static_cast<int>(px.y);
  m_list.grey = m_engine.Grey();
  m_list.clips.clear();
  m_list.items.clear();
  m_items.clear();
  m_keys.clear();
  m_screen = ScreenTransform();
  int tree_index = 0;
  Node& root = m_engine.GetScene().Root();
  for (int i = 0; i < root.ChildCount(); ++i) Visit(*root.Child(i), Affine2{}, -1, tree_index);
  // Sorting layer, then order in the layer, then farther first, then tree order.
  std::stable_sort(m_keys.begin(), m_keys.end(), [](const Keyed& a, const Keyed& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.tree < b.tree;
  });
  m_list.items.reserve(m_keys.size());
  // The key's index still points at the item's place in walk order; each item is moved out exactly
  // once.
  for (auto& k : m_keys) m_list.items.push_back(std::move(m_items[k.index]));
  return m_list;
}

void RenderFrontEnd::Visit(Node& node, const Affine2& parent_world, int clip, int& tree_index) {
  // Returning here hides the whole subtree, not just this node.
  if (!node.ActiveSelf()) return;
  Affine2 world = parent_world * node.LocalAffine();
  Affine2 to_screen = m_screen * world;
  float z = node.WorldZ();
  // A node's items share this number, so on a full tie the stable sort keeps them in component
  // order.
  int my_tree = tree_index++;
  auto push = [&](DrawItem item, SortKey sort) {
    item.clip = clip;
    m_keys.push_back({sort.layer, sort.order, z, my_tree, m_items.size()});
    m_items.push_back(std::move(item));
  };
  for (auto& c : node.Components()) {
    if (!c->Enabled()) continue;
    if (auto* s = ComponentCast<Sprite>(c.get())) {
      if (!s->picture || s->color.a <= 0) continue;
      DrawItem it;
      it.kind = DrawKind::Picture;
      it.xf = to_screen;
      Vec2 sz = s->DrawnSize();
      // The rectangle starts at its lower left corner: a 2 x 4 picture with pivot 0.5, 0.5 gives
      // {-1, -2, 2, 4}.
      it.rect = {-s->picture->pivot.x * sz.x, -s->picture->pivot.y * sz.y, sz.x, sz.y};
      it.color = s->color;
      it.picture = s->picture->id;
      push(std::move(it), s->sort);
    } else if (auto* im = ComponentCast<Image>(c.get())) {
      if (im->color.a <= 0) continue;
      DrawItem it;
      it.kind = im->picture ? DrawKind::Picture : DrawKind::Rect;
      it.xf = to_screen;
      it.rect = {-im->pivot.x * im->size.x, -im->pivot.y * im->size.y, im->size.x, im->size.y};
      it.color = im->color;
      it.picture = im->picture ? im->picture->id : -1;
      it.fill = im->fill;
      it.fill_amount = im->fill_amount;
      push(std::move(it), im->sort);
    } else if (auto* lb = ComponentCast<Label>(c.get())) {
      if (lb->text.empty() || lb->color.a <= 0) continue;
      DrawItem it;
      it.kind = DrawKind::Text;
      it.xf = to_screen;
      it.rect = {-lb->pivot.x * lb->size.x, -lb->pivot.y * lb->size.y, lb->size.x, lb->size.y};
      it.color = lb->color;
      it.font = lb->font;
      it.lines = lb->DrawnLines();
      it.font_size = lb->DrawnFontSize();
      it.line_height = lb->DrawnLineHeight();
      it.halign = lb->halign;
      it.valign = lb->valign;
      it.grows = lb->fit == LabelFit::Grow;
      push(std::move(it), lb->sort);
    } else if (auto* hole = ComponentCast<SpriteMask>(c.get())) {
      DrawItem it;
      it.kind = DrawKind::HoleOverlay;
      it.xf = to_screen;
      it.rect = {-hole->size.x * 0.5f, -hole->size.y * 0.5f, hole->size.x, hole->size.y};
      it.color = hole->color;
      push(std::move(it), hole->sort);
    }
  }
  if (m_record_paths && !m_items.empty()) {
    // The keys are not sorted yet, so they match m_items by index and this node's items are the
    // tail of both.
    for (size_t i = m_items.size(); i-- > 0;) {
      if (m_keys[i].tree != my_tree) break;
      m_items[i].node = node.Path();
    }
  }
  // This comes after the node's own components, so the clip bounds its descendants but not what
  // the node itself draws.
  if (auto* rc = node.Get<RectClip>(); rc && rc->Enabled()) {
    DrawClip dc;
    dc.xf = to_screen;
    dc.rect = {-rc->pivot.x * rc->size.x, -rc->pivot.y * rc->size.y, rc->size.x, rc->size.y};
    dc.parent = clip;
    m_list.clips.push_back(dc);
    clip = static_cast<int>(m_list.clips.size()) - 1;
  }
  for (int i = 0; i < node.ChildCount(); ++i) Visit(*node.Child(i), world, clip, tree_index);
}

}  // namespace eng
