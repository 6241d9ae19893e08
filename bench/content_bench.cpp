// Loading every content table through the game's readers, against a bare pugixml parse of the
// same bytes: what our reading layer costs on top of the parser.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/xml.h"
#include "game/content/manager.h"

namespace {

namespace fs = std::filesystem;

// The names carry no folder or extension; ReadContent adds ".xml". The list is also the
// completeness check: a folder is taken only when its map has as many entries as this array. Names
// must therefore stay unique, since a duplicate would leave the map one short and every folder
// would be turned down.
const char* const kAssets[] = {"code_text0",
                               "image_text_store0",
                               "image_text_prologue0",
                               "image_text_init0",
                               "image_text_ingame0",
                               "image_text_1_ingame0",
                               "image_text_2_ingame0",
                               "ending_normal",
                               "ending_special",
                               "affirmation",
                               "evidence",
                               "fight",
                               "fight_word0",
                               "hint",
                               "item",
                               "minigame",
                               "monologue",
                               "movingtalk",
                               "npc",
                               "partner",
                               "partner_answer",
                               "place",
                               "player",
                               "recollect",
                               "recollection_talk",
                               "touch",
                               "tutorial"};

// The real content once every table is there, the test fixtures until then.
std::map<std::string, std::string> ReadContent() {
  // Found from the path this source was compiled under, two levels up, so the working directory
  // matters only if the compiler was given a relative path.
  const fs::path root = fs::path(__FILE__).parent_path().parent_path();
  for (const fs::path& dir : {root / "assets/doc/ver_1", root / "tests/content/fixtures/good"}) {
    std::map<std::string, std::string> out;
    for (const char* a : kAssets) {
      // Binary mode keeps the bytes as they are on disk, so the throughput counts real file sizes.
      // The first missing file ends this folder: its map stays short, fails the size test below,
      // and the next folder is tried.
      std::ifstream in(dir / (std::string(a) + ".xml"), std::ios::binary);
      if (!in) break;
      std::ostringstream ss;
      ss << in.rdbuf();
      out[a] = ss.str();
    }
    if (out.size() == std::size(kAssets)) return out;
  }
  // An empty map tells each benchmark to skip with an error.
  return {};
}

// Read once, at the first call, then shared. Each benchmark calls this before its timed loop, so
// disk reading stays out of the figures.
const std::map<std::string, std::string>& Content() {
  static const auto content = ReadContent();
  return content;
}

// The size of one pass over the tables. All three benchmarks multiply it by their iterations, so
// their bytes per second compare directly.
size_t Bytes() {
  size_t n = 0;
  for (const auto& [name, text] : Content()) n += text.size();
  return n;
}

void BM_ContentLoadAll(benchmark::State& state) {
  const auto& content = Content();
  if (content.empty()) {
    state.SkipWithError("no content tables");
    return;
  }
  eng::Log::SetEcho(false);
  // Stands in for the disk: it cuts the folder prefix off the path and looks the rest up in the
  // map. A table that kAssets does not list makes at() throw. The text is returned as a copy, and
  // that copy is part of the timed work.
  TextData::ResourceReader reader = [&content](std::string_view path) {
    path.remove_prefix(TextData::kResourceFolder.size());
    return std::optional<std::string>(content.at(std::string(path)));
  };
  for (auto _ : state) {
    // The reset, the new manager and handing it the reader are repeated inside the timed loop, so
    // their cost counts too.
    TextData::ResetContentState();
    auto& m = TextData::Manager::CreateInstance();
    m.SetReader(reader);
    // SkipWithError does not leave the loop by itself, hence the break.
    if (!m.LoadAll()) {
      state.SkipWithError(m.Error()->Message().c_str());
      break;
    }
    benchmark::DoNotOptimize(m.m_tutorial.get());
  }
  TextData::ResetContentState();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes()));
}
BENCHMARK(BM_ContentLoadAll)->Unit(benchmark::kMicrosecond);

void BM_ContentBarePugixml(benchmark::State& state) {
  const auto& content = Content();
  if (content.empty()) {
    state.SkipWithError("no content tables");
    return;
  }
  for (auto _ : state) {
    for (const auto& [name, text] : content) {
      // A new document for each table, so building and freeing the tree are timed along with the
      // parse.
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes()));
}
BENCHMARK(BM_ContentBarePugixml)->Unit(benchmark::kMicrosecond);

// The engine's document (a copy of the text and a line index on top of the parse): the floor
// under any table reading.
void BM_ContentEngineXml(benchmark::State& state) {
  const auto& content = Content();
  if (content.empty()) {
    state.SkipWithError("no content tables");
    return;
  }
  for (auto _ : state) {
    for (const auto& [name, text] : content)
      benchmark::DoNotOptimize(eng::Xml::Parse(text, nullptr));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes()));
}
BENCHMARK(BM_ContentEngineXml)->Unit(benchmark::kMicrosecond);

}  // namespace
