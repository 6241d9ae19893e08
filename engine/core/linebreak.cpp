#include "engine/core/linebreak.h"

#include <algorithm>

#include "engine/core/text.h"

namespace eng::text {

namespace {

bool IsBreakSpace(char32_t c) {
  return c == U' ' || c == U'\t';
}

// Characters of Japanese text, between any two of which a line may break.
bool IsJapanese(char32_t c) {
  return (c >= 0x3000 && c <= 0x303F) ||  // CJK symbols and punctuation
         (c >= 0x3040 && c <= 0x30FF) ||  // hiragana, katakana
         (c >= 0x31F0 && c <= 0x31FF) ||  // katakana phonetic extensions
         (c >= 0x3400 && c <= 0x4DBF) ||  // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // halfwidth and fullwidth forms
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

constexpr std::u32string_view kNoBreakBefore =
    U"、。，．・：；？！ー）」』】〉》〕］｝〙〗ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ)]},.!?"
    U":;";
constexpr std::u32string_view kNoBreakAfter = U"（「『【〈《〔［｛〘〖([{";

bool NoBreakBefore(char32_t c) {
  return kNoBreakBefore.find(c) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t c) {
  return kNoBreakAfter.find(c) != std::u32string_view::npos;
}

// May a line end before s[i]? Breaks come after a run of spaces (so spaces stay on the line
// that ends and are trimmed there) or between Japanese characters.
bool CanBreakBefore(const std::u32string& s, size_t i) {
  if (i == 0 || IsBreakSpace(s[i])) return false;
  if (IsBreakSpace(s[i - 1])) return true;
  if (NoBreakBefore(s[i]) || NoBreakAfter(s[i - 1])) return false;
  return IsJapanese(s[i - 1]) || IsJapanese(s[i]);
}

BrokenLine MakeLine(const std::u32string& s, size_t begin, size_t end, const AdvanceFn& advance) {
  while (end > begin && IsBreakSpace(s[end - 1])) --end;
  BrokenLine line;
  for (size_t i = begin; i < end; ++i) {
    AppendUtf8(line.text, s[i]);
    line.width += advance(s[i]);
  }
  return line;
}

void BreakParagraph(const std::u32string& s, float max_width, const AdvanceFn& advance,
                    std::vector<BrokenLine>& out) {
  if (max_width <= 0) {
    out.push_back(MakeLine(s, 0, s.size(), advance));
    return;
  }
  // Advances summed in float accumulate error; a line that fits exactly must not wrap.
  const float limit = max_width * (1 + 1e-5f);
  size_t start = 0;
  while (start < s.size()) {
    size_t last_break = start;  // no break opportunity yet on this line
    float width = 0;
    size_t i = start;
    size_t brk = s.size();
    for (; i < s.size(); ++i) {
      if (i > start && CanBreakBefore(s, i)) last_break = i;
      width += advance(s[i]);
      // Spaces may hang past the edge; only a visible character forces a break.
      if (!IsBreakSpace(s[i]) && width > limit && i > start) {
        // No opportunity on the line: the word is longer than a line, split it right here.
        brk = last_break > start ? last_break : i;
        break;
      }
    }
    out.push_back(MakeLine(s, start, brk, advance));
    start = brk;
  }
}

}  // namespace

std::vector<BrokenLine> BreakLines(std::string_view utf8, float max_width,
                                   const AdvanceFn& advance) {
  std::vector<BrokenLine> lines;
  const std::u32string all = ToU32(utf8);
  size_t begin = 0;
  for (size_t i = 0; i <= all.size(); ++i) {
    if (i < all.size() && all[i] != U'\n') continue;
    size_t end = i;
    if (end > begin && all[end - 1] == U'\r') --end;  // "\r\n" is one break
    const std::u32string para = all.substr(begin, end - begin);
    if (para.empty()) {
      lines.push_back({});
    } else {
      BreakParagraph(para, max_width, advance, lines);
    }
    begin = i + 1;
  }
  return lines;
}

}  // namespace eng::text
