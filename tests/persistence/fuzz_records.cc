// libFuzzer entry for the save records' binders; the suffix keeps it out of
// the test build.
// ./test runs it briefly through tools/fuzz/run.sh over tests/persistence/corpus; run it longer
// by hand with `tools/fuzz/run.sh SECONDS` (see the README).
// Any record a binder accepts must encode, decode and encode to the same bytes (a round-trip
// oracle).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/persistence/records/base_records.h"
#include "game/persistence/records/game_data.h"

namespace {

template <class Decode, class Encode>
void RoundTrip(std::span<const uint8_t> bytes, Decode decode, Encode encode) {
  auto first = decode(bytes);
  if (!first.ok()) return;
  // Compared as bytes: a NaN position is equal to itself only bit for bit.
  auto bytesOnce = encode(*first.value);
  auto again = decode(bytesOnce);
  if (!again.ok() || encode(*again.value) != bytesOnce) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  RoundTrip(
      bytes, [](auto b) { return Save::Codec::DecodeGameData(b); },
      [](const auto& v) { return Save::Codec::ToBytes(v); });
  RoundTrip(
      bytes, [](auto b) { return Save::Codec::DecodeAllData(b); },
      [](const auto& v) { return Save::Codec::ToBytes(v); });
  RoundTrip(
      bytes, [](auto b) { return BaseData::Codec::DecodeCloud(b); },
      [](const auto& v) { return BaseData::Codec::ToBytes(v); });
  RoundTrip(
      bytes, [](auto b) { return BaseData::Codec::DecodeLocalData(b); },
      [](const auto& v) { return BaseData::Codec::ToBytes(v); });
  return 0;
}
