// Walks the active tree each frame, sorts what it draws, clips and masks, and builds the DrawList.
#pragma once

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace eng {

class Engine;
class Node;

class RenderFrontEnd {
 public:
  explicit RenderFrontEnd(Engine& engine) : m_engine(engine) {}
  // Builds the frame's list (the last one stays readable through Last()).
  const DrawList& Build();
  const DrawList& Last() const { return m_list; }
  // World -> screen pixels for the current camera and screen.
  Affine2 ScreenTransform() const;
  // Whether items carry the path of the node that drew them (dumps and tests).
  void SetRecordPaths(bool on) { m_record_paths = on; }

 private:
  void Visit(Node& node, const Affine2& world, int clip, int& tree_index);

  Engine& m_engine;
  DrawList m_list;
  struct Keyed {
    int layer, order;
    float z;
    int tree;
    size_t index;
  };
  std::vector<Keyed> m_keys;
  std::vector<DrawItem> m_items;
  Affine2 m_screen;
  bool m_record_paths = false;
};

}  // namespace eng
