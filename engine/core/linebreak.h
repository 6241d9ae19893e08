// The one line-breaking rule used by both backends; only the glyph advances differ.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::text {

// Advance width of one code point at the given font size, in the label's local units.
using AdvanceFn = std::function<float(char32_t cp)>;

struct BrokenLine {
  std::string text;   // UTF-8, without the break character and without trailing spaces
  float width = 0;    // sum of the advances of `text`
};

// Breaks `utf8` into lines no wider than `max_width` (max_width <= 0: no wrapping).
// Rules: "\n" always breaks. Korean and Latin text breaks at spaces; a word longer than a line
// breaks between characters (syllables). Japanese (kana, kanji, CJK punctuation) may break
// between any two characters, except before closing punctuation and small kana
// (、。，．・：；？！ー）」』】〉》〕］｝〙〗ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ and their ASCII
// counterparts ) ] } , . ! ? : ;) and except after opening brackets (（「『【〈《〔［｛〘〖 ( [ {).
// Spaces at a break are dropped. An empty string gives one empty line.
std::vector<BrokenLine> BreakLines(std::string_view utf8, float max_width, const AdvanceFn& advance);

}  // namespace eng::text
