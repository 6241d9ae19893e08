// Little-endian byte reading and writing with the format's 7-bit length-prefixed strings; the
// reader is bounds-checked and never reads past its span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Save::Nrbf {

class ByteWriter {
 public:
  void U8(uint8_t v) { m_out.push_back(v); }
  void I32(int32_t v) { Raw(uint32_t(v), 4); }
  // The low `size` bytes of `bits`, least significant first.
  void Raw(uint64_t bits, size_t size);
  // 7-bit length (low groups first, high bit = more), then the bytes as they are.
  void LengthPrefixed(std::string_view text);

  const std::vector<uint8_t>& Bytes() const { return m_out; }
  std::vector<uint8_t> Take() { return std::move(m_out); }

 private:
  std::vector<uint8_t> m_out;
};

// The 7-bit variable-length encoding of a string length (0 to 2^31-1).
void AppendLength7(std::vector<uint8_t>& out, uint32_t length);

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  size_t Offset() const { return m_pos; }
  size_t Remaining() const { return m_bytes.size() - m_pos; }

  // Each returns false, leaving the position alone, when the input is too short.
  bool U8(uint8_t& v);
  bool I32(int32_t& v);
  bool Raw(size_t size, uint64_t& bits);
  bool Bytes(size_t size, std::string& out);
  // The 7-bit length of a string: at most 5 bytes, the 5th at most 0x07.
  // `error` is set when the encoding itself is bad (not for truncation).
  bool Length7(uint32_t& length, const char*& error);

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_pos = 0;
};

// True when `text` is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// `text` with every ill-formed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);
// Decodes one UTF-8 character at the front of `text`; returns its byte length or 0 when invalid.
size_t DecodeUtf8(std::string_view text, char32_t& cp);

}  // namespace Save::Nrbf
