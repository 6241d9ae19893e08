#include "engine/render/backend.h"

namespace eng {

bool IsWideChar(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) ||  // Hangul jamo
         (cp >= 0x3000 && cp <= 0x303F) ||  // CJK symbols and punctuation
         (cp >= 0x3040 && cp <= 0x30FF) ||  // hiragana, katakana
         (cp >= 0x3130 && cp <= 0x318F) ||  // Hangul compatibility jamo
         (cp >= 0x31F0 && cp <= 0x31FF) ||  // katakana phonetic extensions
         (cp >= 0x3400 && cp <= 0x4DBF) ||  // CJK extension A
         (cp >= 0x4E00 && cp <= 0x9FFF) ||  // CJK unified ideographs
         (cp >= 0xA960 && cp <= 0xA97F) ||  // Hangul jamo extended A
         (cp >= 0xAC00 && cp <= 0xD7AF) ||  // Hangul syllables
         (cp >= 0xD7B0 && cp <= 0xD7FF) ||  // Hangul jamo extended B
         (cp >= 0xF900 && cp <= 0xFAFF) ||  // CJK compatibility ideographs
         (cp >= 0xFF01 && cp <= 0xFF60) ||  // fullwidth ASCII and brackets (not halfwidth kana)
         (cp >= 0xFFE0 && cp <= 0xFFE6) ||  // fullwidth signs
         (cp >= 0x20000 && cp <= 0x3FFFF);  // supplementary ideographs
}

float FixedAdvance(float size, char32_t cp) {
  if (IsWideChar(cp)) return size;
  if (cp == U' ' || cp == U'\t' || cp == 0xA0) return 0.3f * size;
  return 0.55f * size;
}

}  // namespace eng
