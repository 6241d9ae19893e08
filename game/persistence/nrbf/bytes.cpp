/*
 * Reads and writes the little-endian integers and length-prefixed strings of the stream, and
 * checks or mends UTF-8 text. ByteWriter appends to a vector; ByteReader moves m_pos forward over
 * a span, testing Remaining() before it touches a byte. The validity check and the mending both
 * rest on DecodeUtf8, which judges one character at a time.
 */
#include "game/persistence/nrbf/bytes.h"

namespace Save::Nrbf {

void ByteWriter::Raw(uint64_t bits, size_t size) {
  for (size_t i = 0; i < size; ++i) m_out.push_back(uint8_t(bits >> (8 * i)));
}

// Length 300 gives 0xAC 0x02: the low 7 bits 0x2C with the high bit set, then 300 >> 7 = 2. The do
// loop still writes one zero byte for length 0.
void AppendLength7(std::vector<uint8_t>& out, uint32_t length) {
  do {
    uint8_t group = length & 0x7F;
    length >>= 7;
    out.push_back(length ? (group | 0x80) : group);
  } while (length);
}

void ByteWriter::LengthPrefixed(std::string_view text) {
  AppendLength7(m_out, uint32_t(text.size()));
  m_out.insert(m_out.end(), text.begin(), text.end());
}

bool ByteReader::U8(uint8_t& v) {
  if (Remaining() < 1) return false;
  v = m_bytes[m_pos++];
  return true;
}

bool ByteReader::I32(int32_t& v) {
  uint64_t bits;
  if (!Raw(4, bits)) return false;
  v = int32_t(uint32_t(bits));
  return true;
}

bool ByteReader::Raw(size_t size, uint64_t& bits) {
  if (size > 8 || Remaining() < size) return false;
  bits = 0;
  for (size_t i = 0; i < size; ++i) bits |= uint64_t(m_bytes[m_pos + i]) << (8 * i);
  m_pos += size;
  return true;
}

bool ByteReader::Bytes(size_t size, std::string& out) {
  if (Remaining() < size) return false;
  out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), size);
  m_pos += size;
  return true;
}

bool ByteReader::Length7(uint32_t& length, const char*& error) {
  error = nullptr;
  uint32_t value = 0;
  size_t start = m_pos;
  for (int i = 0; i < 5; ++i) {
    uint8_t b;
    if (!U8(b)) {
      // Gives back the length bytes already taken, so truncated input leaves the position
      // unchanged.
      m_pos = start;
      return false;
    }
    // Four groups fill 28 bits, so the fifth may add just 3 more; a set continuation bit also
    // fails this test.
    if (i == 4 && b > 0x07) {
      error = "string length does not fit 31 bits";
      return false;
    }
    value |= uint32_t(b & 0x7F) << (7 * i);
    if (!(b & 0x80)) {
      length = value;
      return true;
    }
  }
  error = "string length longer than 5 bytes";
  return false;
}

size_t DecodeUtf8(std::string_view text, char32_t& cp) {
  if (text.empty()) return 0;
  auto b0 = uint8_t(text[0]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t n;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (text.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    auto b = uint8_t(text[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, such as C0 80 (value 0, below min 0x80), and surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    char32_t cp;
    size_t n = DecodeUtf8(text, cp);
    if (!n) return false;
    text.remove_prefix(n);
  }
  return true;
}

std::string SanitizeUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  while (!text.empty()) {
    char32_t cp;
    size_t n = DecodeUtf8(text, cp);
    if (n) {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
    } else {
      out += "\xEF\xBF\xBD";
      // Dropping at least one byte here makes sure the loop ends. E2 82 followed by 'b' becomes
      // one U+FFFD, then 'b'.
      text.remove_prefix(1);
      // Continuation bytes of the broken sequence go with it.
      while (!text.empty() && (uint8_t(text[0]) & 0xC0) == 0x80) text.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace Save::Nrbf
