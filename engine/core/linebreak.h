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
  std::string text;    // UTF-8, without the break character and without trailing spaces
  float width = 0;     // sum of the advances of `text`
  bool split = false;  // ends inside a word, or inside a phrase but at no change of script
};

// Breaks `utf8` into lines no wider than `max_width` (max_width <= 0: no wrapping).
// Rules:
// - "\n" always breaks; spaces at a break are dropped. An empty string gives one empty line.
// - Korean and Latin text breaks at spaces; a word longer than a line breaks between
//   characters (syllables).
// - Japanese breaks at phrase boundaries (a phrase model made at build time from budoux's
//   Japanese model); inside a phrase longer than the line, where katakana meets kanji or
//   hiragana ("エンディング/条件"), else in the line's second half where the model comes
//   nearest to a boundary ("忙しいだけかも/しれない。").
// - Never before closing punctuation, small kana and marks that lean on what precedes them
//   (、。，．・：；？！ー々〜）」』】〉》〕］｝〙〗, small
//   ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ, ASCII ) ] } , . ! ? : ;), never after opening
//   brackets (（「『【〈《〔［｛〘〖 ( [ {), never inside "……" or "‥‥". A word split where it
//   overflows keeps these rules too.
// - A last line of one or two characters takes more of the line before it when a break of the
//   same kind leaves both lines longer and the last still fits.
std::vector<BrokenLine> BreakLines(std::string_view utf8, float max_width,
                                   const AdvanceFn& advance);

// The phrases the Japanese model finds in `utf8` (their concatenation is `utf8`); for tests and
// for tuning content.
std::vector<std::string> JapanesePhrases(std::string_view utf8);

}  // namespace eng::text
