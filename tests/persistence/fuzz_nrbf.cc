// libFuzzer entry for the save codec's reader (not part of the test build: the suffix keeps it
// out of the test glob). Build and run by hand from the repository root:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. -o /tmp/fuzz_nrbf
//       game/persistence/nrbf/*.cpp tests/persistence/fuzz_nrbf.cc     (one command)
//   mkdir -p /tmp/nrbf_corpus   # seed it with any save files, e.g. the Mono peer's *.bin
//   ASAN_OPTIONS=quarantine_size_mb=32 /tmp/fuzz_nrbf -rss_limit_mb=512 -malloc_limit_mb=64
//       -timeout=2 -max_total_time=60 /tmp/nrbf_corpus                   (one command)
// Any stream the reader accepts must write, read back, and write again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/persistence/nrbf/bind.h"
#include "game/persistence/nrbf/reader.h"
#include "game/persistence/nrbf/writer.h"

using namespace Save::Nrbf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadResult first = Read(std::span(data, size));
  if (!first.ok()) return 0;
  const Document& doc = *first.document;
  for (size_t i = 0; i < doc.graph.Size(); ++i) {
    Value v = Value::Of(doc.graph.At(i));
    (void)AsList(v);
    (void)AsQueue(v);
    (void)AsDictionary(v);
    (void)AsEnum(v);
    (void)Record(&doc.graph.At(i)).RecordList("_items");
  }
  WriteResult once = Write(*doc.root);
  if (!once.ok()) return 0;  // e.g. a Char member, which we read but never write
  ReadResult again = Read(once.bytes);
  if (!again.ok()) abort();
  WriteResult twice = Write(*again.document->root);
  if (!twice.ok() || twice.bytes != once.bytes) abort();
  return 0;
}
