/*
 * Flattens a draw list into one float array plus a table of text pointers, and hands both to the
 * page in one call per submitted list. Records have no length field, so the reader must walk them
 * in order and know each kind's layout. Pictures and fonts are registered by id, and glyph widths
 * measured by the page are cached per font, size and code point.
 */
#include "engine/web/web_render.h"

#include <cstring>
#include <functional>

#include "engine/web/web_js.h"

namespace eng::web {

namespace {

void PushAffine(std::vector<float>& out, const Affine2& xf) {
  out.insert(out.end(), {xf.a, xf.b, xf.c, xf.d, xf.tx, xf.ty});
}

void PushRect(std::vector<float>& out, const Rect& r) {
  out.insert(out.end(), {r.x, r.y, r.w, r.h});
}

void PushColor(std::vector<float>& out, const Color& c) {
  out.insert(out.end(), {c.r, c.g, c.b, c.a});
}

// Counts, ids and enums share the float stream; a float holds integers exactly up to 16777216.
float F(int v) {
  return static_cast<float>(v);
}

}  // namespace

size_t WebRenderBackend::AdvanceHash::operator()(const AdvanceKey& k) const {
  uint32_t size_bits;
  std::memcpy(&size_bits, &k.size, sizeof size_bits);
  size_t h = std::hash<uint32_t>{}(size_bits);
  // Shifting the running hash into each step makes field order matter, so equal values in two
  // fields do not cancel out as with plain xor.
  h ^= std::hash<uint32_t>{}(static_cast<uint32_t>(k.cp)) + 0x9e3779b9 + (h << 6) + (h >> 2);
  h ^= std::hash<int>{}(k.font) + 0x9e3779b9 + (h << 6) + (h >> 2);
  return h;
}

void WebRenderBackend::RegisterPicture(int id, const std::string& url, Vec2 size_units) {
  eighteen_js_register_picture(id, url.c_str(), size_units.x, size_units.y);
}

void WebRenderBackend::RegisterFont(int id, const FontInfo& font) {
  eighteen_js_register_font(id, font.name.c_str(), font.css_family.c_str(), font.weight,
                            font.file.c_str());
  // A font registered again under the same id may measure differently.
  std::erase_if(m_advances, [id](const auto& entry) { return entry.first.font == id; });
}

float WebRenderBackend::Advance(int font, float size, char32_t cp) {
  AdvanceKey key{font, size, cp};
  auto it = m_advances.find(key);
  if (it != m_advances.end()) return it->second;
  float advance = eighteen_js_advance(font, size, static_cast<int>(cp));
  m_advances.emplace(key, advance);
  return advance;
}

// The strings borrow the list's text, so the list must stay unchanged until they have been used.
void WebRenderBackend::Encode(const DrawList& list, std::vector<float>& out,
                              std::vector<const char*>& strings) {
  out.clear();
  strings.clear();
  out.insert(out.end(), {F(list.width_px), F(list.height_px)});
  PushColor(out, list.clear);
  // The header is 9 floats and each clip 11, so with 2 clips the items begin at index 31.
  out.insert(out.end(), {list.grey, F(static_cast<int>(list.clips.size())),
                         F(static_cast<int>(list.items.size()))});
  for (const DrawClip& clip : list.clips) {
    PushAffine(out, clip.xf);
    PushRect(out, clip.rect);
    out.push_back(F(clip.parent));
  }
  for (const DrawItem& item : list.items) {
    // Each item starts with 16 common floats; a picture adds 3, a rect 2, a hole overlay none, and
    // text 7 plus 2 per line.
    out.insert(out.end(), {F(static_cast<int>(item.kind)), F(item.clip)});
    PushAffine(out, item.xf);
    PushRect(out, item.rect);
    PushColor(out, item.color);
    switch (item.kind) {
      case DrawKind::Picture:
        out.insert(out.end(), {F(item.picture), F(static_cast<int>(item.fill)), item.fill_amount});
        break;
      case DrawKind::Rect:
        // A flat colour fills like a picture (the day bar, the settings' progress).
        out.insert(out.end(), {F(static_cast<int>(item.fill)), item.fill_amount});
        break;
      case DrawKind::Text:
        out.insert(out.end(), {F(item.font), item.font_size, item.line_height,
                               F(static_cast<int>(item.halign)), F(static_cast<int>(item.valign)),
                               F(item.grows ? 1 : 0), F(static_cast<int>(item.lines.size()))});
        for (const DrawLine& line : item.lines) {
          // The index is taken before the push, and the table spans all items: after a two-line
          // text, the next one starts at 2.
          out.push_back(F(static_cast<int>(strings.size())));
          out.push_back(line.width);
          strings.push_back(line.text.c_str());
        }
        break;
      case DrawKind::HoleOverlay:
        break;
    }
  }
}

void WebRenderBackend::Submit(const DrawList& list) {
  Encode(list, m_cmds, m_strings);
  eighteen_js_submit(m_cmds.data(), static_cast<int>(m_cmds.size()), m_strings.data(),
                     static_cast<int>(m_strings.size()));
}

}  // namespace eng::web
