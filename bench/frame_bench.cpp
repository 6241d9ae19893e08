// One frame of the engine over a scene of 2,000 nodes: updates, routines, animators and the
// draw list, so later work can see what it costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/render/frontend.h"
#include "engine/scene/script.h"

namespace {

class s_bench_mover : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_bench_mover>&) {}
  void OnEnable() override { StartRoutine(Blink()); }
  void Update() override {
    auto p = GetNode().LocalPosition();
    p.x += 0.001f;
    GetNode().SetLocalPosition(p);
  }
  eng::Routine Blink() {
    for (;;) co_await eng::Seconds{0.05f};
  }
};
ENG_SCRIPT(s_bench_mover);

std::string WriteScene(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "art");
  std::filesystem::create_directories(dir / "anim");
  std::ofstream(dir / "art/sprites.xml")
      << R"(<sprites><sprite name="p" file="p.svg" size="1 1"/></sprites>)";
  std::ofstream(dir / "anim/a.xml") << R"(<animations><controller name="pulse" default="beat">
    <state name="beat" length="1" loop="true"><track property="scale">
    <key t="0" value="1 1 1"/><key t="0.5" value="1.2 1.2 1"/><key t="1" value="1 1 1"/></track>
    <event t="0.5" method="Nothing"/></state></controller></animations>)";
  std::ostringstream s;
  s << "<scene layers=\"default ui\">\n";
  // 100 groups of 20: a parent with a script, sprites, labels and animators under it.
  for (int g = 0; g < 100; ++g) {
    s << "<node name=\"g" << g << "\" pos=\"" << (g % 10) - 5 << " " << (g / 10) - 5 << "\">"
      << "<script type=\"s_bench_mover\"/>";
    for (int i = 0; i < 19; ++i) {
      s << "<node name=\"n" << i << "\" pos=\"0." << i << " 0\">";
      if (i % 3 == 0) s << "<sprite picture=\"p\"/>";
      if (i % 3 == 1) s << "<label text=\"가나다 라마바 사아\" rect=\"200 80\" layer=\"ui\"/>";
      if (i % 3 == 2) s << "<sprite picture=\"p\"/><animator controller=\"pulse\"/>";
      s << "</node>";
    }
    s << "</node>\n";
  }
  s << "</scene>\n";
  std::ofstream(dir / "bench.scene.xml") << s.str();
  return (dir / "bench.scene.xml").string();
}

void BM_Frame2000Nodes(benchmark::State& state) {
  eng::Log::SetEcho(false);
  auto dir = std::filesystem::temp_directory_path() / "eighteen-bench";
  WriteScene(dir);
  eng::HarnessOptions o;
  o.assets_dir = dir.string();
  o.scene = "bench.scene.xml";
  eng::Harness h(o);
  if (!h.Ok()) {
    state.SkipWithError(h.Error().c_str());
    return;
  }
  // Players' builds do not record which node drew each item; only dumps and tests do.
  h.GetEngine().Renderer().SetRecordPaths(false);
  h.Frames(2);
  for (auto _ : state) h.Frames(1);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Frame2000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
