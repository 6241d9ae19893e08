// The browser's drawing backend: each frame's draw list becomes one command buffer for Canvas2D.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/backend.h"

namespace eng::web {

// Layout of the command buffer read by web/renderer.js. Every number is a float; indices and
// enumerations are small integers stored exactly.
namespace cmd {
// Header: width, height, clear rgba, grey, clip count, item count.
constexpr int kHeader = 9;
// A clip: xf (a b c d tx ty), rect (x y w h), parent.
constexpr int kClip = 11;
// An item: kind, clip, xf (6), rect (4), colour (4); then by kind:
//   Picture: picture, fill mode, fill amount
//   Rect: fill mode, fill amount
//   Text: font, size, line height, halign, valign, line count, then (string index, width) a line
constexpr int kItem = 17;
}  // namespace cmd

// Serialises draw lists into one buffer per frame and keeps glyph advances measured by the canvas.
class WebRenderBackend : public RenderBackend {
 public:
  void RegisterPicture(int id, const std::string& url, Vec2 size_units) override;
  void RegisterFont(int id, const FontInfo& font) override;
  float Advance(int font, float size, char32_t cp) override;
  void Submit(const DrawList& list) override;

  // Writes `list` in the layout above; `strings` point into `list` and live as long as it does.
  static void Encode(const DrawList& list, std::vector<float>& out,
                     std::vector<const char*>& strings);

 private:
  struct AdvanceKey {
    int font;
    float size;
    char32_t cp;
    bool operator==(const AdvanceKey&) const = default;
  };
  struct AdvanceHash {
    size_t operator()(const AdvanceKey& k) const;
  };

  std::unordered_map<AdvanceKey, float, AdvanceHash> m_advances;
  std::vector<float> m_cmds;
  std::vector<const char*> m_strings;
};

}  // namespace eng::web
