/*
 * Converts between UTF-8, UTF-16 and UTF-32, parses and prints numbers, and fills "{0}" style
 * templates, with results that do not depend on the C locale. The functions that read UTF-8 step
 * through it with one decoder, so they agree on how malformed bytes count. Number text goes
 * through the C library with the decimal point swapped on the way in and out, and the
 * shortest-digits printer relies on the parsers here to test each candidate. Format hands each
 * braced item to a helper that picks default text or a numeric pattern, then pads it. No state is
 * kept between calls; failed parses come back as an empty optional, and bad format items stay in
 * the output as written.
 */
#include "engine/core/text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace eng::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One decoded character: its code point and the number of bytes it took. An invalid or truncated
// sequence decodes as U+FFFD over one byte, so every stray byte counts once.
struct Decoded {
  char32_t cp;
  size_t len;
  // Tells a failed decode from a U+FFFD that is really in the text, since both give the same code
  // point.
  bool valid;
};

// Needs i < s.size(), as the first byte is read unchecked. The lead byte gives the length and the
// top bits of the code point; each continuation byte adds six more. For E2 82 AC: 0x2, then 0x82,
// then 0x20AC. len is at least 1 on failure too, so loops that advance by it always end.
Decoded DecodeAt(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  size_t len = 0;
  char32_t cp = 0;
  // Smallest code point that needs this many bytes; a lower result is an overlong form. C0 80
  // decodes to 0, below 0x80, and is refused.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {kReplacement, 1, false};
  }
  // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
  // is not read past it. Each byte of the stump then decodes as its own U+FFFD.
  if (i + len > s.size()) return {kReplacement, 1, false};
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {kReplacement, 1, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not characters.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kReplacement, 1, false};
  return {cp, len, true};
}

// UTF-16 code units for a code point: those from U+10000 up take a surrogate pair.
size_t Units(char32_t cp) {
  return cp >= 0x10000 ? 2 : 1;
}

// ASCII whitespace only, whatever the locale. Wider spaces such as U+3000 are several bytes in
// UTF-8 and are not trimmed.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Returns a view into the caller's text, so it must not outlive that text. All-space input gives
// an empty view.
std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The C library's number conversions follow the locale's decimal point; ours never do.
char LocaleDecimalPoint() {
  const std::lconv* lc = std::localeconv();
  return (lc && lc->decimal_point && lc->decimal_point[0]) ? lc->decimal_point[0] : '.';
}

// `fmt` must take an int precision and then a double, as "%.*f" does. The result has '.' as its
// point in every locale, which the callers rely on when they search or erase it.
std::string PrintfNumber(const char* fmt, int precision, double v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, precision, v);
  std::string out = buf;
  const char dp = LocaleDecimalPoint();
  if (dp != '.') {
    for (char& c : out) {
      if (c == dp) c = '.';
    }
  }
  return out;
}

// Accepts [+-]digits[.digits][e[+-]digits] (or .digits) and nothing else.
bool IsDecimalNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t int_digits = 0, frac_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++int_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

// Checks the text against the '.' grammar first and only then swaps in the locale's point, so
// "1,5" is refused even where the locale writes it so. The copy in `buf` also supplies the
// terminating null that strtof and strtod need and a string_view lacks.
template <typename T>
std::optional<T> ParseReal(std::string_view s) {
  s = TrimView(s);
  if (!IsDecimalNumber(s)) return std::nullopt;
  std::string buf(s);
  const char dp = LocaleDecimalPoint();
  if (dp != '.') {
    for (char& c : buf) {
      if (c == '.') c = dp;
    }
  }
  errno = 0;
  char* end = nullptr;
  T v;
  // A float is read by strtof directly; going through double would round twice and could land on a
  // neighbouring float.
  if constexpr (std::is_same_v<T, float>) {
    v = std::strtof(buf.c_str(), &end);
  } else {
    v = std::strtod(buf.c_str(), &end);
  }
  if (end != buf.c_str() + buf.size()) return std::nullopt;
  if (std::isinf(v)) return std::nullopt;  // overflow; underflow to zero or a subnormal is fine
  return v;
}

// The whole trimmed text must be one decimal number that fits T; from_chars reports overflow as an
// error, and the end check refuses leftovers such as "12a".
template <typename T>
std::optional<T> ParseInteger(std::string_view s) {
  s = TrimView(s);
  // from_chars takes '-' but not '+', so the plus is removed here. The second sign check keeps
  // "+-5" from being read as -5.
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Digits of an unsigned value with "," every three digits.
std::string Group(std::string digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// A custom numeric pattern of '#', '0', ',' and an optional '.' fraction, as "#,0", "#,##0.00",
// "000" or "0.#". Anything else is not understood.
struct NumberPattern {
  bool group = false;
  int min_int = 0;   // '0's before the point
  int min_frac = 0;  // '0's after the point
  int max_frac = 0;  // '0's and '#'s after the point
};

// Reads the integer part up to the point, then the fraction. "#,##0.00" gives group, min_int 1,
// min_frac 2 and max_frac 2.
std::optional<NumberPattern> ParsePattern(std::string_view f) {
  NumberPattern p;
  size_t i = 0;
  bool seen_digit = false;
  for (; i < f.size() && f[i] != '.'; ++i) {
    if (f[i] == '0') {
      ++p.min_int, seen_digit = true;
    } else if (f[i] == '#') {
      seen_digit = true;
    } else if (f[i] == ',') {
      // A comma counts as grouping only between digit placeholders.
      if (seen_digit && i + 1 < f.size() && (f[i + 1] == '0' || f[i + 1] == '#'))
        p.group = true;
      else
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (i < f.size()) {
    for (++i; i < f.size(); ++i) {
      // Optional digits must follow the required ones: once a '#' has made max_frac larger, a
      // later '0' is refused. "0.0#" is accepted, "0.#0" is not.
      if (f[i] == '0' && p.max_frac == p.min_frac) {
        ++p.min_frac, ++p.max_frac;
      } else if (f[i] == '#') {
        ++p.max_frac;
      } else {
        return std::nullopt;
      }
    }
  }
  // At least one placeholder is needed on either side, so an empty pattern or "." fails while
  // ".00" passes.
  if (!seen_digit && p.max_frac == 0) return std::nullopt;
  return p;
}

// `arg` must hold a number: std::get<double> throws on a string, and FormatItem keeps strings
// away. Both kinds of number are reduced to digit strings without a sign, and the sign is added
// last. 1234.5 with "#,##0.00" is scaled to 123450, split into "1234" and "50", and printed as
// "1,234.50".
std::string ApplyPattern(const NumberPattern& p, const FormatArg& arg) {
  bool negative = false;
  std::string int_digits, frac_digits;
  if (const auto* i = std::get_if<long long>(&arg)) {
    negative = *i < 0;
    // Negating as unsigned also works for the smallest long long, whose magnitude does not fit the
    // signed type.
    const unsigned long long mag =
        negative ? 0ULL - static_cast<unsigned long long>(*i) : static_cast<unsigned long long>(*i);
    int_digits = std::to_string(mag);
  } else {
    double v = std::get<double>(arg);
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
    negative = v < 0;
    v = std::fabs(v);
    // Round half away from zero on the decimal value, as .NET does; large values go through
    // printf, whose rounding no longer matters at that magnitude.
    const double scale = std::pow(10.0, p.max_frac);
    std::string fixed;
    // Below 9e15 a double holds every integer exactly, so the rounded product prints without stray
    // digits.
    if (v * scale < 9e15) {
      fixed = PrintfNumber("%.*f", 0, std::round(v * scale));
    } else {
      fixed = PrintfNumber("%.*f", p.max_frac, v);
      // Without its point the text has the same layout as the scaled integer above, so one split
      // serves both paths.
      fixed.erase(std::remove(fixed.begin(), fixed.end(), '.'), fixed.end());
    }
    // Leaves at least one digit before the fraction. 0.05 with "0.00" scales to "5", which becomes
    // "005" and splits into "0" and "05".
    if (fixed.size() <= static_cast<size_t>(p.max_frac)) {
      fixed.insert(0, p.max_frac + 1 - fixed.size(), '0');
    }
    int_digits = fixed.substr(0, fixed.size() - p.max_frac);
    frac_digits = fixed.substr(fixed.size() - p.max_frac);
    // Drops zeros that only a '#' allowed: 1.5 with "0.##" has the fraction "50", cut to "5".
    while (static_cast<int>(frac_digits.size()) > p.min_frac && frac_digits.back() == '0') {
      frac_digits.pop_back();
    }
  }
  // Leading zeros beyond what the pattern asks for go ("#,#" prints nothing for zero, like .NET).
  size_t lead = 0;
  while (lead < int_digits.size() && int_digits[lead] == '0') ++lead;
  int_digits.erase(0, lead);
  if (static_cast<int>(int_digits.size()) < p.min_int) {
    int_digits.insert(0, p.min_int - int_digits.size(), '0');
  }
  // Tested on the rounded digits, so -0.001 with "0.00" prints "0.00" and not "-0.00".
  const bool zero = int_digits.find_first_not_of('0') == std::string::npos &&
                    frac_digits.find_first_not_of('0') == std::string::npos;
  std::string out = (negative && !zero) ? "-" : "";
  out += p.group ? Group(int_digits) : int_digits;
  if (!frac_digits.empty()) out += "." + frac_digits;
  return out;
}

// Shortest digits that read back to the same value, laid out as .NET prints a double: plain
// decimals for exponents -4..14, otherwise "1.5E+20" or "1E-05".
std::string ShortestText(double v, bool as_float) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  // Also catches negative zero, which prints without its sign.
  if (v == 0) return "0";
  // 9 and 17 significant digits are enough to identify any float or double, so the loop ends with
  // a match at the latest there.
  const int max_digits = as_float ? 9 : 17;
  std::string sci;
  for (int digits = 1; digits <= max_digits; ++digits) {
    sci = PrintfNumber("%.*e", digits - 1, v);
    // Rounding up near the largest value can overflow; the parser then returns nothing, which
    // compares unequal, and the loop goes on with more digits.
    const bool same = as_float ? ParseFloat(sci) == static_cast<float>(v) : ParseDouble(sci) == v;
    if (same) break;
  }
  const size_t e = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + e + 1);
  int digits = 0;
  for (size_t i = 0; i < e; ++i) digits += (sci[i] >= '0' && sci[i] <= '9');
  if (exponent > -5 && exponent < 15) {
    // Decimals needed to show the digits found: 1500 is "1.5e+03", two digits and exponent 3, so
    // none; 0.1 is one digit and exponent -1, so one.
    return PrintfNumber("%.*f", std::max(0, digits - 1 - exponent), v);
  }
  sci[e] = 'E';
  return sci;
}

std::string DefaultText(const FormatArg& arg) {
  if (const auto* i = std::get_if<long long>(&arg)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&arg)) return ShortestText(*d, false);
  return std::get<std::string>(arg);
}

// "{index[,alignment][:format]}" without its braces; false when it is not a valid item.
bool FormatItem(std::string_view item, const std::vector<FormatArg>& args, std::string& out) {
  size_t i = 0;
  size_t index = 0;
  if (i >= item.size() || item[i] < '0' || item[i] > '9') return false;
  while (i < item.size() && item[i] >= '0' && item[i] <= '9') {
    index = index * 10 + (item[i] - '0');
    // The caps here and on the alignment stop long digit runs before they overflow, and keep the
    // padding to a bounded size.
    if (index > 1'000'000) return false;
    ++i;
  }
  long align = 0;
  if (i < item.size() && item[i] == ',') {
    ++i;
    bool left = false;
    if (i < item.size() && item[i] == '-') left = true, ++i;
    if (i >= item.size() || item[i] < '0' || item[i] > '9') return false;
    while (i < item.size() && item[i] >= '0' && item[i] <= '9') {
      align = align * 10 + (item[i] - '0');
      if (align > 10'000) return false;
      ++i;
    }
    if (left) align = -align;
  }
  std::string_view pattern_text;
  if (i < item.size()) {
    if (item[i] != ':') return false;
    pattern_text = item.substr(i + 1);
  }
  if (index >= args.size()) return false;
  const FormatArg& arg = args[index];
  std::string text;
  if (pattern_text.empty() || std::holds_alternative<std::string>(arg)) {
    text = DefaultText(arg);  // strings ignore number formats, as in .NET
  } else if (auto pattern = ParsePattern(pattern_text)) {
    text = ApplyPattern(*pattern, arg);
  } else {
    return false;
  }
  // Width is counted in UTF-16 units, as .NET counts string length, not in bytes: a Hangul
  // syllable is one, an emoji outside the BMP two. A negative alignment pads on the right, so
  // "{0,-5}" with "ab" gives "ab" and three spaces.
  const size_t width = U16Length(text);
  const size_t want = static_cast<size_t>(align < 0 ? -align : align);
  if (width < want) {
    const std::string pad(want - width, ' ');
    text = align < 0 ? text + pad : pad + text;
  }
  out += text;
  return true;
}

}  // namespace

// Equals ToU16(utf8).size() without building the string; each malformed byte counts as one unit.
size_t U16Length(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size();) {
    const Decoded d = DecodeAt(utf8, i);
    n += Units(d.cp);
    i += d.len;
  }
  return n;
}

// Cuts between whole characters: a surrogate pair that would cross n is left out, so the result
// may be one unit short. Malformed bytes in the prefix are copied as they are, not replaced.
std::string U16Prefix(std::string_view utf8, size_t n) {
  size_t units = 0, i = 0;
  while (i < utf8.size()) {
    const Decoded d = DecodeAt(utf8, i);
    if (units + Units(d.cp) > n) break;
    units += Units(d.cp);
    i += d.len;
  }
  return std::string(utf8.substr(0, i));
}

// The last unit ToU16 would give, found from the end of the text; 0 for empty text.
char16_t U16Last(std::string_view utf8) {
  if (utf8.empty()) return 0;
  // The last sequence starts at the nearest lead byte at most three bytes back. A lead byte can
  // never sit inside an earlier sequence, so a forward scan would reach it as well.
  size_t j = utf8.size() - 1;
  while (j > 0 && utf8.size() - j < 4 && (static_cast<unsigned char>(utf8[j]) & 0xC0) == 0x80) --j;
  const Decoded d = DecodeAt(utf8, j);
  // If the sequence stops short of the end, the final byte is a stray one and counts as U+FFFD by
  // itself. A character from U+10000 up yields its low surrogate.
  const char32_t last = (d.valid && j + d.len == utf8.size()) ? d.cp : kReplacement;
  if (last >= 0x10000) return static_cast<char16_t>(0xDC00 + ((last - 0x10000) & 0x3FF));
  return static_cast<char16_t>(last);
}

// The byte count is enough to reserve, since no character takes more UTF-16 units than UTF-8
// bytes. U+1F600 leaves 0xF600 after the subtraction and becomes D83D DE00.
std::u16string ToU16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const Decoded d = DecodeAt(utf8, i);
    if (d.cp >= 0x10000) {
      const char32_t v = d.cp - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(d.cp);
    }
    i += d.len;
  }
  return out;
}

// Joins a high surrogate with the low one right after it and skips both; the reverse of the split
// in ToU16.
std::string FromU16(std::u16string_view u16) {
  std::string out;
  out.reserve(u16.size());
  for (size_t i = 0; i < u16.size(); ++i) {
    const char16_t u = u16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < u16.size() && u16[i + 1] >= 0xDC00 &&
        u16[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(u16[i + 1]) - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
    }
  }
  return out;
}

std::u32string ToU32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const Decoded d = DecodeAt(utf8, i);
    out += d.cp;
    i += d.len;
  }
  return out;
}

std::string FromU32(std::u32string_view u32) {
  std::string out;
  out.reserve(u32.size());
  for (char32_t cp : u32) AppendUtf8(out, cp);
  return out;
}

// Anything that is not a valid code point is written as U+FFFD, so what is appended is well-formed
// UTF-8. The ranges match the minimums DecodeAt checks, so it reads each result back.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Scans left to right and does not search the inserted text again, so `to` may contain `from`.
// Matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  // An empty `from` would match at the same position forever.
  if (from.empty()) return s;
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(s, pos, hit - pos);
    out.append(to);
  }
  // After a match pos is at least 1, so 0 means there was none and s goes back unchanged.
  if (pos == 0) return s;
  out.append(s, pos, std::string::npos);
  return out;
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  // Runs one step past the last character to emit the final piece. Empty pieces are kept: "a,,b"
  // gives three, and empty text gives one empty string.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string Trim(std::string_view s) {
  return std::string(TrimView(s));
}

// "{{" and "}}" give single braces, and a lone "}" is copied. An item that is malformed or names
// an argument that does not exist stays in the output, braces included. "{0:#,0} G" with 1234567
// gives "1,234,567 G".
std::string Format(std::string_view fmt, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(fmt.size() + 16);
  size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    if (c == '{') {
      if (i + 1 < fmt.size() && fmt[i + 1] == '{') {
        out += '{', i += 2;
        continue;
      }
      // Stops at either brace, so in "{a{0}" the first brace is plain text and "{0}" is still
      // filled.
      const size_t close = fmt.find_first_of("{}", i + 1);
      if (close == std::string_view::npos || fmt[close] == '{') {
        // No closing brace before the next item: this brace is plain text.
        out += '{', ++i;
        continue;
      }
      const std::string_view item = fmt.substr(i + 1, close - i - 1);
      if (!FormatItem(item, args, out)) out.append(fmt.substr(i, close - i + 1));
      i = close + 1;
    } else if (c == '}') {
      out += '}';
      i += (i + 1 < fmt.size() && fmt[i + 1] == '}') ? 2 : 1;
    } else {
      out += c, ++i;
    }
  }
  return out;
}

std::string Thousands(long long v) {
  const bool negative = v < 0;
  const unsigned long long mag =
      negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  // The sign goes first by appending: "-" + a temporary string inserts at the front, which
  // GCC 12 misreads as an overlapping copy (-Wrestrict).
  std::string out = negative ? "-" : "";
  out += Group(std::to_string(mag));
  return out;
}

std::optional<int> ParseInt(std::string_view s) {
  return ParseInteger<int>(s);
}
std::optional<long long> ParseInt64(std::string_view s) {
  return ParseInteger<long long>(s);
}
std::optional<float> ParseFloat(std::string_view s) {
  return ParseReal<float>(s);
}
std::optional<double> ParseDouble(std::string_view s) {
  return ParseReal<double>(s);
}

// Only the input is lowered, and only A to Z, so the words compared with must be in lower case.
std::optional<bool> ParseBool(std::string_view s) {
  s = TrimView(s);
  auto equals_nocase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      const char x = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] - 'A' + 'a') : a[i];
      if (x != b[i]) return false;
    }
    return true;
  };
  if (equals_nocase(s, "true") || s == "1") return true;
  if (equals_nocase(s, "false") || s == "0") return false;
  return std::nullopt;
}

// Reads back through ParseFloat to the same float, apart from the sign of zero and the words for
// NaN and the infinities, which the parser refuses.
std::string FloatToString(float v) {
  return ShortestText(v, true);
}

// Returns the text with its surrounding quotes. Bytes from 0x80 up are copied, so UTF-8 stays as
// it is and malformed input is not repaired.
std::string JsonQuote(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    // Where char is signed, bytes of multi-byte characters are negative; without the cast they
    // would pass the test for control characters below and index kHex out of range.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          static const char* kHex = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

}  // namespace eng::text
