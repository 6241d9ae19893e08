// Text helpers used everywhere: UTF-16 counting on UTF-8 strings, replace-all, composite format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng::text {

// Length in UTF-16 code units (a character outside the BMP counts 2). Invalid bytes count 1 each.
size_t U16Length(std::string_view utf8);
// The first n UTF-16 units, as UTF-8. A surrogate pair cut in half is dropped whole.
std::string U16Prefix(std::string_view utf8, size_t n);
// The last UTF-16 code unit of the string (the low surrogate for a pair); 0 for an empty string.
char16_t U16Last(std::string_view utf8);
// Conversions between UTF-8 and UTF-16 / code points.
std::u16string ToU16(std::string_view utf8);
std::string FromU16(std::u16string_view u16);
std::u32string ToU32(std::string_view utf8);
std::string FromU32(std::u32string_view u32);
void AppendUtf8(std::string& out, char32_t cp);

// Every occurrence of `from` replaced by `to`, left to right, without rescanning the inserted text.
// An empty `from` leaves the string as it is.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to);
std::vector<std::string> Split(std::string_view s, char sep);
std::string Trim(std::string_view s);

// One argument of a composite format.
using FormatArg = std::variant<long long, double, std::string>;

// Composite format in the .NET manner: "{0}", "{1}", "{0:#,0}" (thousands separators with ","),
// "{{" and "}}" for braces. An index without an argument, or a malformed item, is left as written.
std::string Format(std::string_view fmt, const std::vector<FormatArg>& args);
// "1234567" -> "1,234,567"; negative numbers keep the sign in front.
std::string Thousands(long long v);

// A JSON string literal: quotes, backslashes and control characters escaped.
std::string JsonQuote(std::string_view s);

// Decimal integer, optional sign, surrounding white space allowed; nothing else. Out of range: none.
std::optional<int> ParseInt(std::string_view s);
std::optional<long long> ParseInt64(std::string_view s);
// Decimal number with "." as the separator (never the locale's), optional exponent, white space.
std::optional<float> ParseFloat(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);
// "true"/"false" (any case), "1"/"0".
std::optional<bool> ParseBool(std::string_view s);
// Shortest text that reads back to the same float ("0.1", "4", "-2.5").
std::string FloatToString(float v);

// The pieces of the JSON the state dumps write by hand.
namespace json {
inline std::string Bool(bool b) { return b ? "true" : "false"; }
inline std::string Num(float v) { return FloatToString(v); }
inline std::string Str(std::string_view s) { return JsonQuote(s); }
}  // namespace json

}  // namespace eng::text
