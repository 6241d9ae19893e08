// libFuzzer entry for the save codec's reader; the suffix keeps it out of
// the test build.
// ./test runs it briefly through tools/fuzz/run.sh over tests/persistence/corpus; run it longer
// by hand with `tools/fuzz/run.sh SECONDS` (see the README).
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
