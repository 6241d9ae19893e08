// The betrayal scenes on the game's own scene and content: which scene an outing shows, the
// cut-in over a pressed scene (the photo only while it is still to take, the rush into the
// ending, the presses beside the buttons), and the partner's figure speaking the voodoo line once
// the doll's curse is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/partner_talk.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/flow/steps.h"
#include "game/investigation/items.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/touch/betrayal.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"
#include "game/views/view_manager.h"
#include "tests/game/game_fixture.h"

namespace {

struct BetrayalTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  Action::Manager* queue = nullptr;
  Touch::Manager* touch = nullptr;
  GameData::Evidence::Manager* ledger = nullptr;
  std::vector<std::string> ran;  // the kinds of the steps begun, in order
  std::string ending;            // the ending a step asked for

  void Start(bool isMan) {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(isMan, "", false);
    touch = Touch::Manager::Instance();
    ledger = GameData::Evidence::Manager::Instance();
    queue = Action::Manager::Instance();
    ASSERT_TRUE(touch && ledger && queue);
    queue->InitInfo();
    queue->SetObserver([this](const Action::iData& s) {
      ran.push_back(s.KindName());
      if (auto* e = dynamic_cast<const Action::Helper::EndingScene*>(&s)) ending = e->name;
    });
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }
  void SetUp() override { Start(true); }
  void TearDown() override { eng::Log::SetEcho(true); }

  Touch::Betray::Base& Scene(const char* name) {
    auto* s = touch->GetAs<Touch::Betray::Base>("street", name);
    EXPECT_NE(s, nullptr) << name;
    return *s;
  }
  GameData::Evidence::Data& Item(const char* key) { return *ledger->Find(key); }
  nlohmann::json Dump(const std::string& key) {
    return nlohmann::json::parse(h.GetScene().Published().at(key)());
  }
  eng::Node* View() {
    return GameUI::Manager::Instance()->ViewNode(GameUI::Manager::kCutInPopup);
  }
  std::string Path(const char* child) {
    return "MainGame/ingame/views/views/cutin/" + std::string(child);
  }
  // Items found (not the scenes' own) until the ledger counts `n`.
  void FindUpTo(int n) {
    for (const auto& item : ledger->m_list) {
      if (ledger->FoundCount() >= n) break;
      const std::string& k = item->m_name;
      if (k == "cctv" || k == "dirpic1" || k == "dirpic2" || item->IsGet()) continue;
      item->Get(false);
    }
    ASSERT_EQ(ledger->FoundCount(), n);
  }
  // Frames with the queue run, as the in-game driver runs it.
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      queue->Update();
      h.Frames(1);
    }
  }
  bool Waits(const char* kind) const {
    return queue->Current() && queue->Current()->isWait && queue->CheckCurrent(kind);
  }
};

// ---- which scene an outing shows ---------------------------------------------------------------

TEST_F(BetrayalTest, AnOutingShowsAtMostOneSceneCafeFirst) {
  enum Photo { open, taken, lost };
  struct Row {
    const char* name;
    bool cctv;
    Photo dirpic2;
    int found;  // items found besides the three of the scenes
    Photo dirpic1;
    bool cafe, res;
  };
  const Row rows[] = {
      {"footage in hand, café photo open", true, open, 0, open, true, false},
      {"both possible: the café", true, open, 10, open, true, false},
      {"café photo taken, nine found", true, taken, 7, open, false, false},
      {"café photo taken, ten found", true, taken, 8, open, false, true},
      {"no footage, ten found", false, open, 10, open, false, true},
      {"no footage, nine found", false, open, 9, open, false, false},
      {"both photos taken", true, taken, 10, taken, false, false},
      {"a lost café photo counts as taken", true, lost, 10, open, false, true},
      {"a lost restaurant photo counts as taken", false, open, 10, lost, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ledger->InitInfo();
    if (r.cctv) Item("cctv").Get(false);
    for (auto [key, photo] : {std::pair{"dirpic2", r.dirpic2}, std::pair{"dirpic1", r.dirpic1}}) {
      if (photo == taken) Item(key).Get(false);
      if (photo == lost) Item(key).Fail(false, false);
    }
    FindUpTo(ledger->FoundCount() + r.found);
    Scene("b_cafe").Hide();
    Scene("b_res").Hide();
    touch->m_event.DateBetray();
    EXPECT_EQ(Scene("b_cafe").IsShown(), r.cafe);
    EXPECT_EQ(Scene("b_res").IsShown(), r.res);
    nlohmann::json b = Dump("betrayal");
    EXPECT_EQ(b["cafe"]["shown"], r.cafe) << b;
    EXPECT_EQ(b["res"]["shown"], r.res) << b;
  }
}

// A scene shows only by an outing: a period's lay-out hides it outside the evening and keeps it
// as it is in the evening (the street's night keeps the scene the morning door showed).
TEST_F(BetrayalTest, ALayOutHidesASceneOutsideTheEveningOnly) {
  auto& flow = *TimeFlow::Manager::Instance();
  Touch::Betray::Base& cafe = Scene("b_cafe");
  cafe.Show(true);
  flow.m_situation.m_eState = TimeFlow::Situation::State::evening;
  cafe.Create();
  EXPECT_TRUE(cafe.IsShown());
  flow.m_situation.m_eState = TimeFlow::Situation::State::morning;
  cafe.Create();
  EXPECT_FALSE(cafe.IsShown());
  flow.m_situation.m_eState = TimeFlow::Situation::State::evening;
  cafe.Create();
  EXPECT_FALSE(cafe.IsShown()) << "the evening never shows a hidden scene";
}

// ---- the cut-in --------------------------------------------------------------------------------

// Pressed, a scene opens the cut-in with its picture for the player's sex; the photo takes the
// scene's own item and lets the queue go on; pressed again, the scene offers only the rush, which
// closes the cut-in and then asks for the fight's ending.
TEST_F(BetrayalTest, TheCutInOffersThePhotoOnlyWhileItIsStillToTake) {
  struct Row {
    bool isMan;
    const char* scene;
    const char* item;
    const char* picture;
  };
  const Row rows[] = {
      {true, "b_cafe", "dirpic2", "b_cafe_man"},
      {false, "b_cafe", "dirpic2", "b_cafe_woman"},
      {true, "b_res", "dirpic1", "b_res_man"},
      {false, "b_res", "dirpic1", "b_res_woman"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.picture);
    if (&r != &rows[0]) {
      game::StartNewGame(r.isMan, "", false);
      queue->InitInfo();
    }
    ran.clear();
    ending.clear();
    Touch::Betray::Base& scene = Scene(r.scene);
    ASSERT_FALSE(Item(r.item).IsGet());
    EXPECT_EQ(Dump("betrayal")[scene.BeName()]["variant"], r.isMan ? "man" : "woman");

    scene.Do();
    Play(2);
    ASSERT_TRUE(Waits("CutInPopup")) << queue->StateJson();
    nlohmann::json c = Dump("popups")["cutin"];
    EXPECT_EQ(c["shown"], true) << c;
    EXPECT_EQ(c["scene"], r.picture) << c;
    EXPECT_EQ(c["photo"], true) << c;
    nlohmann::json views = Dump("views");
    EXPECT_NE(std::find(views.begin(), views.end(), "cutin"), views.end()) << views;

    ASSERT_TRUE(h.Tap(Path("photo")));
    EXPECT_TRUE(Item(r.item).IsGet());
    EXPECT_FALSE(View()->ActiveSelf());
    EXPECT_FALSE(Waits("CutInPopup")) << "released";
    EXPECT_EQ(Dump("popups")["cutin"]["shown"], false);
    EXPECT_TRUE(ending.empty());
    for (int i = 0; i < 600 && (queue->Current() || queue->QueuedCount()); ++i) {
      if (queue->Current() && queue->Current()->isWait)
        queue->Next(queue->Current()->KindName());
      Play(1);
    }

    scene.Do();
    Play(2);
    ASSERT_TRUE(Waits("CutInPopup")) << queue->StateJson();
    c = Dump("popups")["cutin"];
    EXPECT_EQ(c["photo"], false) << "a photographed scene offers only the rush: " << c;
    ASSERT_TRUE(h.Tap(Path("rush")));
    EXPECT_FALSE(View()->ActiveSelf());
    Play(2);
    EXPECT_EQ(ending, "싸움은하지마세요");
    auto cut = std::find(ran.rbegin(), ran.rend(), std::string("CutInPopup"));
    auto end = std::find(ran.rbegin(), ran.rend(), std::string("EndingScene"));
    EXPECT_TRUE(cut != ran.rend() && end != ran.rend() && end < cut) << "the cut-in closes first";
    queue->InitInfo();
    h.Frames(1);
  }
}

TEST_F(BetrayalTest, PressesBesideTheCutInsButtonsDoNothing) {
  Touch::Betray::Base& scene = Scene("b_cafe");
  scene.Do();
  Play(2);
  ASSERT_TRUE(Waits("CutInPopup"));
  size_t before = ran.size();
  // On the frame's picture, and on the dim backdrop far from everything.
  for (eng::Vec3 at : {View()->FindPath("frame")->Position(), eng::Vec3{-7.5f, 4.0f, 0}}) {
    h.TapAt(at);
    Play(2);
    EXPECT_TRUE(View()->ActiveSelf());
    EXPECT_TRUE(Waits("CutInPopup"));
  }
  EXPECT_EQ(ran.size(), before);
  EXPECT_FALSE(Item("dirpic2").IsGet());
}

// ---- the partner's voodoo line -----------------------------------------------------------------

struct VoodooLineTest : BetrayalTest {
  Touch::PartnerDummy& Figure(const char* place) {
    auto* d = touch->GetAs<Touch::PartnerDummy>(place, "partner");
    EXPECT_NE(d, nullptr) << place;
    return *d;
  }
  nlohmann::json Voodoo(const char* place) { return Dump("dummies")[place]["voodoo"]; }
  void Curse() {
    auto* doll = GameData::Item::Manager::Instance()->Doll();
    ASSERT_NE(doll, nullptr);
    doll->Buy();
    doll->AffectPartener();
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto* t : Partner::Manager::Instance()->m_talk.m_voodoodoll.m_datas)
      out.push_back(t->GetText());
    return out;
  }
};

// Only the first figure shown after the curse speaks, with one of the voodoo lines whole; hiding
// it hides the line, and it does not come back with the figure.
TEST_F(VoodooLineTest, TheFirstFigureShownAfterTheCurseSpeaksOnce) {
  Touch::PartnerDummy& morning = Figure("morningliving");
  Touch::PartnerDummy& evening = Figure("eveningliving");
  morning.Show(false);
  morning.Show(true);
  EXPECT_EQ(Voodoo("morningliving")["shown"], false) << "no curse, no line";

  Curse();
  morning.Show(true);
  nlohmann::json v = Voodoo("morningliving");
  EXPECT_EQ(v["shown"], true) << v;
  std::vector<std::string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(std::find(lines.begin(), lines.end(), v["text"].get<std::string>()), lines.end()) << v;
  ASSERT_NE(morning.m_sign->Node(), nullptr) << "drawn by the views";
  EXPECT_EQ(morning.m_sign->Node()->Parent(), morning.gameObject());
  EXPECT_TRUE(morning.m_sign->Node()->ActiveInHierarchy());

  evening.Show(true);
  EXPECT_EQ(Voodoo("eveningliving")["shown"], false) << "the curse was reported once";

  morning.Show(false);
  EXPECT_EQ(Voodoo("morningliving")["shown"], false);
  morning.Show(true);
  EXPECT_EQ(Voodoo("morningliving")["shown"], false);
}

TEST_F(VoodooLineTest, AnEmptyLineListShowsNoBubble) {
  Partner::Manager::Instance()->m_talk.m_voodoodoll.m_datas.clear();
  Partner::Manager::Instance()->m_talk.m_voodoodoll.m_out.clear();
  Curse();
  Touch::PartnerDummy& morning = Figure("morningliving");
  morning.Show(true);
  EXPECT_EQ(Voodoo("morningliving")["shown"], false);
  EXPECT_FALSE(morning.m_sign && morning.m_sign->IsShown());
}

// Talking to the figure puts the line away with the talk mark.
TEST_F(VoodooLineTest, TalkingToTheFigureHidesTheLine) {
  Curse();
  Touch::PartnerDummy& morning = Figure("morningliving");
  morning.Show(true);
  ASSERT_EQ(Voodoo("morningliving")["shown"], true);
  morning.Do();
  EXPECT_EQ(Voodoo("morningliving")["shown"], false);
}

}  // namespace
