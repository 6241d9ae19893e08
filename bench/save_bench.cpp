// The game-state record of a game in play: encoding and decoding it, and replacing its file
// atomically (with the flush and the backup), measured apart; the sizes are reported as counters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/platform/headless.h"
#include "game/core/world.h"
#include "game/persistence/record_file.h"
#include "game/persistence/records/game_data.h"
#include "game/persistence/save_manager.h"
#include "game/title/new_game.h"

namespace {

// The record after the first night, filled by every manager.
struct PlayedRecord {
  eng::Harness h{[] {
    eng::HarnessOptions o;
    o.assets_dir = std::string(EIGHTEEN_SOURCE_DIR) + "/assets";
    o.scene = "scene/main.scene.xml";
    return o;
  }()};
  game::World world;
  bool ok = false;
  PlayedRecord() {
    eng::Log::SetEcho(false);
    std::string error;
    if (!h.Ok() || !game::WireGame(&error)) return;
    game::StartNewGame(true, "");
    h.Seconds(70);
    ok = Save::Manager::Instance()->Save(1);
  }
  const Save::GameData& Data() { return Save::Manager::Instance()->m_data; }
};

PlayedRecord& Played() {
  static PlayedRecord played;
  return played;
}

void BM_SaveEncode(benchmark::State& state) {
  PlayedRecord& p = Played();
  if (!p.ok) return state.SkipWithError("no record");
  size_t bytes = 0;
  for (auto _ : state) {
    auto out = Save::Codec::ToBytes(p.Data());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveEncode)->Unit(benchmark::kMicrosecond);

void BM_SaveDecode(benchmark::State& state) {
  PlayedRecord& p = Played();
  if (!p.ok) return state.SkipWithError("no record");
  auto bytes = Save::Codec::ToBytes(p.Data());
  for (auto _ : state) {
    auto decoded = Save::Codec::DecodeGameData(bytes);
    benchmark::DoNotOptimize(&decoded);
  }
}
BENCHMARK(BM_SaveDecode)->Unit(benchmark::kMicrosecond);

// The replace: a temporary file written and flushed, renamed over the old one, which is kept as
// the backup when it was a good record.
void BM_SaveFileReplace(benchmark::State& state) {
  PlayedRecord& p = Played();
  if (!p.ok) return state.SkipWithError("no record");
  auto bytes = Save::Codec::ToBytes(p.Data());
  auto dir = std::filesystem::temp_directory_path() / "eighteen-save-bench";
  std::filesystem::remove_all(dir);
  eng::FileStorage storage(dir.string());
  Save::RecordFile file(storage, "1",
                        [](std::span<const uint8_t>) { return Save::ReadStatus::Ok; });
  for (auto _ : state) {
    if (!file.Write(bytes)) return state.SkipWithError("the write failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveFileReplace)->Unit(benchmark::kMicrosecond);

}  // namespace
