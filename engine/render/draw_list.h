// What one frame draws: a flat, sorted list of items in screen pixels, handed to a backend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class DrawKind : uint8_t { Picture, Rect, Text, HoleOverlay };
enum class FillMode : uint8_t { None, Horizontal, Vertical, Radial };
enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// A clip rectangle in some local space; items carry the innermost clip, clips chain to parents.
struct DrawClip {
  Affine2 xf;       // local -> screen pixels
  Rect rect;        // in local units
  int parent = -1;  // index into DrawList::clips, -1 = none
};

struct DrawLine {
  std::string text;  // UTF-8
  float width = 0;   // local units
};

// One item. `xf` maps the item's local units to screen pixels (y grows downward on screen);
// the item covers `rect` in its local space (y up, as in the world).
struct DrawItem {
  DrawKind kind = DrawKind::Rect;
  Affine2 xf;
  Rect rect;
  Color color;
  int clip = -1;
  // Picture: index into the sprite manifest (Assets::Sprites()).
  int picture = -1;
  // Picture and Rect: how much of the item is drawn (0 to 1), from the left (Horizontal), from
  // the bottom up (Vertical) or clockwise from twelve o'clock (Radial); None draws it whole.
  FillMode fill = FillMode::None;
  float fill_amount = 1;
  // Text: laid-out lines, the font and its size, line height (all in local units).
  int font = 0;
  float font_size = 0;
  float line_height = 0;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool grows = false;  // the label's height follows its text (its rectangle bounds only the width)
  std::vector<DrawLine> lines;
  // HoleOverlay: `color` covers the whole screen except an ellipse inscribed in `rect`.
  // Which node drew it (scene path), for dumps and tests.
  std::string node;
};

struct DrawList {
  int width_px = 0, height_px = 0;
  Color clear{0, 0, 0, 1};
  float grey = 1;  // 1 = full colour, 0 = fully grey
  std::vector<DrawClip> clips;
  std::vector<DrawItem> items;
};

}  // namespace eng
