#include "engine/core/linebreak.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "engine/core/text.h"

namespace eng::text {

namespace {

// One feature of the phrase model: a group (which characters around the boundary it looks at)
// and one to three code points (0 pads shorter keys), with its score.
struct PhraseFeature {
  uint8_t group;
  char32_t a, b, c;
  int score;
};

#include "engine/ja_phrases.inc"

// The windows of the groups, as [from, to) offsets from the boundary (the boundary sits before
// character i): UW1..UW6 single characters, BW1..BW3 pairs, TW1..TW4 triples.
constexpr int kGroupWindow[][2] = {{-3, -2}, {-2, -1}, {-1, 0}, {0, 1},  {1, 2},  {2, 3}, {-2, 0},
                                   {-1, 1},  {0, 2},   {-3, 0}, {-2, 1}, {-1, 2}, {0, 3}};

int FeatureScore(int group, const std::u32string& s, long i) {
  const long from = i + kGroupWindow[group][0], to = i + kGroupWindow[group][1];
  if (from < 0 || to > static_cast<long>(s.size())) return 0;  // a window past an end never matches
  char32_t key[3] = {0, 0, 0};
  for (long k = from; k < to; ++k) key[k - from] = s[k];
  const auto tie = [](const PhraseFeature& f) { return std::tie(f.group, f.a, f.b, f.c); };
  const PhraseFeature probe{static_cast<uint8_t>(group), key[0], key[1], key[2], 0};
  const auto* end = std::end(kPhraseFeatures);
  const auto* it = std::lower_bound(
      std::begin(kPhraseFeatures), end, probe,
      [&](const PhraseFeature& x, const PhraseFeature& y) { return tie(x) < tie(y); });
  return it != end && tie(*it) == tie(probe) ? it->score : 0;
}

// How strongly the model puts a phrase boundary before s[i]: above zero when the scores of its
// features outweigh half of all the model's scores.
long long BoundaryScore(const std::u32string& s, size_t i) {
  long long sum = 0;
  for (int g = 0; g < static_cast<int>(std::size(kGroupWindow)); ++g)
    sum += FeatureScore(g, s, static_cast<long>(i));
  return 2 * sum - kPhraseTotal;
}

bool PhraseBoundary(const std::u32string& s, size_t i) {
  return BoundaryScore(s, i) > 0;
}

bool IsBreakSpace(char32_t c) {
  return c == U' ' || c == U'\t';
}

// Characters of Japanese text, where lines break without spaces.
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

bool HasJapanese(const std::u32string& s) {
  return std::any_of(s.begin(), s.end(), IsJapanese);
}

constexpr std::u32string_view kNoBreakBefore =
    U"、。，．・：；？！ー々〜）」』】〉》〕］｝〙〗ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
    U")]},.!?:;";
constexpr std::u32string_view kNoBreakAfter = U"（「『【〈《〔［｛〘〖([{";

bool NoBreakBefore(char32_t c) {
  return kNoBreakBefore.find(c) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t c) {
  return kNoBreakAfter.find(c) != std::u32string_view::npos;
}
// "……" and "‥‥" are one mark.
bool Inseparable(char32_t a, char32_t b) {
  return a == b && (a == U'…' || a == U'‥');
}

// How good a line end before s[i] is.
enum class Break : uint8_t {
  None,    // never here
  Char,    // between characters of a Japanese phrase: only when the phrase is longer than a line
  Script,  // inside such a phrase where katakana meets other letters: a compound's seam
  Phrase,  // after spaces, or at a Japanese phrase boundary
};

// Katakana meeting kanji or hiragana inside one phrase: the seam of a compound the phrase model
// keeps whole ("エンディング条件", "読み込みエラー"). Kanji meeting hiragana is not one: that is
// a word and its endings ("起こさない").
bool CompoundSeam(char32_t a, char32_t b) {
  auto katakana = [](char32_t c) {
    return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x31F0 && c <= 0x31FF);
  };
  auto letter = [&](char32_t c) {
    return katakana(c) || (c >= 0x3041 && c <= 0x3096) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
  };
  return letter(a) && letter(b) && katakana(a) != katakana(b);
}

// A line this many characters long or more, cut inside a phrase, is cut where the model
// scores best; a shorter one is filled.
constexpr size_t kModelCutFrom = 6;

bool IsHiragana(char32_t c) {
  return c >= 0x3041 && c <= 0x3096;
}

// Breaks come after a run of spaces (so spaces stay on the line that ends and are trimmed
// there) or at boundaries of Japanese text.
std::vector<Break> BreakOpportunities(const std::u32string& s) {
  std::vector<Break> at(s.size() + 1, Break::None);
  const bool japanese = HasJapanese(s);
  for (size_t i = 1; i < s.size(); ++i) {
    if (IsBreakSpace(s[i])) continue;
    if (IsBreakSpace(s[i - 1])) {
      at[i] = Break::Phrase;
      continue;
    }
    if (NoBreakBefore(s[i]) || NoBreakAfter(s[i - 1]) || Inseparable(s[i - 1], s[i])) continue;
    if (!japanese || !(IsJapanese(s[i - 1]) || IsJapanese(s[i]))) continue;
    if (PhraseBoundary(s, i))
      at[i] = Break::Phrase;
    else if (CompoundSeam(s[i - 1], s[i]))
      at[i] = Break::Script;
    else
      at[i] = Break::Char;
  }
  return at;
}

size_t TrimEnd(const std::u32string& s, size_t begin, size_t end) {
  while (end > begin && IsBreakSpace(s[end - 1])) --end;
  return end;
}

size_t Visible(const std::u32string& s, size_t begin, size_t end) {
  return static_cast<size_t>(std::count_if(s.begin() + begin, s.begin() + end,
                                           [](char32_t c) { return !IsBreakSpace(c); }));
}

BrokenLine MakeLine(const std::u32string& s, size_t begin, size_t end, const AdvanceFn& advance) {
  end = TrimEnd(s, begin, end);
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
  const std::vector<Break> at = BreakOpportunities(s);
  std::vector<float> adv(s.size());
  for (size_t i = 0; i < s.size(); ++i) adv[i] = advance(s[i]);

  // Greedy: each line ends at the last phrase break that fits, else the last change of script,
  // else the last character break, else (a word longer than a line) right where it overflows.
  std::vector<size_t> starts;
  size_t start = 0;
  while (start < s.size()) {
    starts.push_back(start);
    size_t phrase = start, script = start, chr = start, brk = s.size();
    float width = 0;
    for (size_t i = start; i < s.size(); ++i) {
      if (i > start && at[i] == Break::Phrase) phrase = i;
      if (i > start && at[i] >= Break::Script) script = i;
      if (i > start && at[i] != Break::None) chr = i;
      width += adv[i];
      // Spaces may hang past the edge; only a visible character forces a break.
      if (!IsBreakSpace(s[i]) && width > limit && i > start) {
        brk = phrase > start ? phrase : script > start ? script : chr > start ? chr : i;
        // Inside a phrase, a line of some length ends in its second half where the model
        // comes nearest to a boundary ("忙しいだけかも/しれない", not "忙しいだけかもしれ/ない"),
        // after hiragana only: after a kanji it would cut a compound or a word from its endings,
        // after katakana a borrowed word.
        if (phrase <= start && script <= start && chr > start && i - start >= kModelCutFrom) {
          bool found = false;
          long long best = 0;
          for (size_t k = start + (i - start + 1) / 2; k <= chr; ++k) {
            if (k <= start || at[k] != Break::Char || !IsHiragana(s[k - 1])) continue;
            const long long sc = BoundaryScore(s, k);
            if (!found || sc >= best) {
              brk = k;
              best = sc;
              found = true;
            }
          }
        }
        // Even a word split where it overflows keeps its closing marks with it.
        if (brk == i)
          while (brk > start + 1 && (NoBreakBefore(s[brk]) || NoBreakAfter(s[brk - 1]))) --brk;
        break;
      }
    }
    start = brk;
  }

  // A last line of one or two characters: move the break before it back to an earlier break
  // of the same kind, nearest first, if both lines keep three characters or more and the last
  // still fits.
  if (starts.size() >= 2) {
    const size_t prev = starts[starts.size() - 2], last = starts.back();
    if (Visible(s, last, s.size()) <= 2) {
      const Break kind = at[last];
      float tail = 0;
      for (size_t i = last; i < TrimEnd(s, last, s.size()); ++i) tail += adv[i];
      for (size_t c = last; c-- > prev + 1;) {
        tail += adv[c];
        if (tail > limit) break;
        if (at[c] < kind || at[c] == Break::None) continue;
        if (Visible(s, c, s.size()) >= 3 && Visible(s, prev, c) >= 3) {
          starts.back() = c;
          break;
        }
      }
    }
  }

  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : s.size();
    out.push_back(MakeLine(s, starts[k], end, advance));
    out.back().split = end < s.size() && at[end] < Break::Script;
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

std::vector<std::string> JapanesePhrases(std::string_view utf8) {
  const std::u32string s = ToU32(utf8);
  std::vector<std::string> out;
  if (s.empty()) return out;
  out.emplace_back();
  for (size_t i = 0; i < s.size(); ++i) {
    if (i > 0 && PhraseBoundary(s, i)) out.emplace_back();
    AppendUtf8(out.back(), s[i]);
  }
  return out;
}

}  // namespace eng::text
