// Line breaking: a paragraph of the game's Japanese (every boundary asks the phrase table) and
// of its Korean, broken to a bubble's width with the fixed metrics.
#include <benchmark/benchmark.h>

#include "engine/core/linebreak.h"
#include "engine/render/backend.h"

namespace {

const eng::text::AdvanceFn kAdvance = [](char32_t cp) { return eng::FixedAdvance(34, cp); };

void BM_BreakJapaneseParagraph(benchmark::State& state) {
  const std::string text =
      "主人公は自動で歩きます。上のボタンで立ち止まったり歩き出したりでき、長押しで早送りします。"
      "部屋の物にタッチすると調べられます。";
  for (auto _ : state) benchmark::DoNotOptimize(eng::text::BreakLines(text, 680, kAdvance));
}
BENCHMARK(BM_BreakJapaneseParagraph)->Unit(benchmark::kMicrosecond);

void BM_BreakKoreanParagraph(benchmark::State& state) {
  const std::string text =
      "원고와 피고는 비 오는 날 편의점에서 마지막 남은 우산 하나를 함께 잡으며 처음 만났다. "
      "피고는 우산을 양보한 뒤, 버스 정류장까지 원고와 그 우산을 함께 썼다.";
  for (auto _ : state) benchmark::DoNotOptimize(eng::text::BreakLines(text, 680, kAdvance));
}
BENCHMARK(BM_BreakKoreanParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
