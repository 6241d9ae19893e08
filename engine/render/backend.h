// The interface a drawing backend offers: pictures, fonts, glyph advances and one submit a frame.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace eng {

struct FontInfo {
  std::string name;        // id used in scene files ("body", "title")
  std::string css_family;  // browser: the CSS font family list
  int weight = 400;
  std::string file;  // optional font file under assets/, loaded by the browser
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Called once per manifest entry at load; `url` is relative to the assets folder.
  virtual void RegisterPicture(int id, const std::string& url, Vec2 size_units) = 0;
  virtual void RegisterFont(int id, const FontInfo& font) = 0;
  // Advance of one code point at `size` (label units); headless uses fixed metrics.
  virtual float Advance(int font, float size, char32_t cp) = 0;
  virtual void Submit(const DrawList& list) = 0;
};

// Fixed metrics, the same on every machine: full width for CJK and other wide characters,
// 0.55 of the size for narrow ones, 0.3 for a space.
float FixedAdvance(float size, char32_t cp);
bool IsWideChar(char32_t cp);

// The headless backend: keeps the last submitted list for tests and dumps.
class NullBackend : public RenderBackend {
 public:
  void RegisterPicture(int, const std::string&, Vec2) override {}
  void RegisterFont(int, const FontInfo&) override {}
  float Advance(int, float size, char32_t cp) override { return FixedAdvance(size, cp); }
  void Submit(const DrawList& list) override { m_last = list, ++m_frames; }
  const DrawList& Last() const { return m_last; }
  long Frames() const { return m_frames; }

 private:
  DrawList m_last;
  long m_frames = 0;
};

}  // namespace eng
