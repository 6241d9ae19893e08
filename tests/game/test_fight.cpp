// Fights on the game's own scene and content: building the scripts (and the broken ones), a fight
// played by presses on the timed choices with the exact steps of each round, how the last answer
// decides, faces and marks, the alternation and the one pick, the voodoo doll through its seam,
// the night's fight, the mailbox's evening quarrel, and the play counts kept and reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/investigation/fight.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"
#include "game/views/view_manager.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"

namespace {

using GameData::Fight::PartnerTalk;
using State = GameData::Evidence::Data::state;

constexpr const char* kView = "MainGame/ingame/views/views/fight";

// A fight table of one row, its steps given as XML children.
std::string Row(const std::string& situation, const std::string& steps) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><data situation=\"" + situation +
         "\">" + steps + "</data></root>";
}
std::string Talk(const std::string& key, const std::string& talker, const std::string& effect,
                 const std::string& text, const std::string& selects = "") {
  return "<" + key + "><talk talker=\"" + talker + "\" effect=\"" + effect + "\"><korean>" +
         text + "</korean><japanese>" + text + "</japanese></talk>" + selects + "</" + key + ">";
}
std::string Sel(int n, const std::string& shot, const std::string& affection,
                const std::string& text) {
  std::string tag = "select" + std::to_string(n);
  return "<" + tag + " shot=\"" + shot + "\" affection=\"" + affection + "\" time=\"7\"><korean>" +
         text + "</korean><japanese>" + text + "</japanese></" + tag + ">";
}
std::string Partner(const std::string& key, const std::string& text, const std::string& a,
                    const std::string& b) {
  return Talk(key, "배우자", "-", text, a + b);
}

// The test script: round 1 "의심" (-5) replies "o", "당당" (" ") replies "-"; round 2 "기타" (+2)
// replies "o", "화냄" (-1) replies "x"; then the closing line.
std::string TestScript() {
  return Partner("a1", "하나", Sel(1, "의심", "-5", "가"), Sel(2, "당당", " ", "나")) +
         Talk("a2", "배우자a", "o", "가에 답") + Talk("a3", "배우자b", "-", "나에 답") +
         Partner("b1", "둘", Sel(1, "기타", "2", "다"), Sel(2, "화냄", "-1", "라")) +
         Talk("b2", "배우자a", "o", "다에 답") + Talk("b3", "배우자b", "x", "라에 답") +
         Talk("z", "플레이어", "-", "끝이다");
}

std::unique_ptr<TextData::Fight> Table(const std::string& xml) {
  return std::make_unique<TextData::Fight>(
      "fight.xml", [xml](std::string_view) { return std::optional(xml); });
}

TEST(FightBuild, BrokenScriptsAreContentErrorsAtBootWithAClearMessage) {
  game::World world;
  const std::string a = Sel(1, "의심", "-1", "가"), b = Sel(2, "당당", "1", "나");
  struct Case {
    const char* what;
    std::string steps;
    const char* message;  // empty: builds
  };
  const std::vector<Case> cases = {
      {"a reply before any partner line",
       Talk("a0", "배우자a", "o", "먼저") + Partner("a1", "하나", a, b) + Talk("z", "플레이어", "-", "끝"),
       "comes before any partner line"},
      {"no closing line", Partner("a1", "하나", a, b) + Talk("a2", "배우자a", "o", "답"),
       "has no closing line"},
      {"a closing line not last",
       Talk("z", "플레이어", "-", "끝") + Partner("a1", "하나", a, b), "after its closing line"},
      {"a partner line without its answers",
       Talk("a1", "배우자", "-", "하나", a) + Talk("z", "플레이어", "-", "끝"), "needs two answers"},
      {"unknown talkers are skipped",
       Partner("a1", "하나", a, b) + Talk("x1", "누구", "-", "?") + Talk("x2", " ", "-", "?") +
           Talk("z", "플레이어", "-", "끝") + Talk("x3", "기타", "-", "?"),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = Table(Row("시험", c.steps));
    ASSERT_TRUE(table->Ok()) << table->Error()->Message();
    GameData::Fight::Manager fights;
    std::string error;
    bool built = fights.Build(*table, &error);
    EXPECT_EQ(built, std::string(c.message).empty()) << error;
    if (!built) {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
      EXPECT_NE(error.find("fight.xml:"), std::string::npos) << error;  // where, in the table
      EXPECT_EQ(fights.Find("시험"), nullptr);
    } else {
      ASSERT_NE(fights.Find("시험"), nullptr);
      EXPECT_EQ(fights.Find("시험")->m_action.size(), 2u);  // the line and the closing line
    }
  }
}

TEST(FightBuild, AnswersCarryMarkersFacesAndAffection) {
  game::World world;
  auto table = Table(Row("시험", TestScript()));
  ASSERT_TRUE(table->Ok());
  GameData::Fight::Manager fights;
  ASSERT_TRUE(fights.Build(*table));
  GameData::Fight::Data* d = fights.Find("시험");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->m_action.size(), 3u);
  auto* one = dynamic_cast<PartnerTalk*>(d->m_action[0].get());
  auto* two = dynamic_cast<PartnerTalk*>(d->m_action[1].get());
  ASSERT_TRUE(one && two);
  EXPECT_NE(dynamic_cast<GameData::Fight::End*>(d->m_action[2].get()), nullptr);
  struct Case {
    const PartnerTalk::Select& s;
    int marker, face, affection;
  };
  for (const Case& c : {Case{one->m_a, 1, 2, -5}, Case{one->m_b, -1, 1, 0},
                        Case{two->m_a, 1, 0, 2}, Case{two->m_b, 0, 2, -1}}) {
    SCOPED_TRACE(c.s.m_icon);
    EXPECT_EQ(c.s.m_getEvi, c.marker);
    EXPECT_EQ(c.s.m_select_face, c.face);
    EXPECT_EQ(c.s.Affection(), c.affection);
    EXPECT_FLOAT_EQ(c.s.m_time, 1.0f);  // whatever the table's time says
    EXPECT_TRUE(c.s.m_response.has_value());
  }
}

struct FightTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  std::unique_ptr<TextData::Fight> table;  // the test script's lines live as long as the world
  game::World world;
  GameData::Fight::Manager* fights = nullptr;
  GameUI::Fight::Main* view = nullptr;
  Action::Manager* queue = nullptr;
  std::vector<std::string> ran;
  std::vector<int> faces;
  std::vector<std::string> marks;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "", false);
    fights = GameData::Fight::Manager::Instance();
    ASSERT_NE(fights, nullptr);
    table = Table(Row("시험", TestScript()));
    ASSERT_TRUE(table->Ok());
    ASSERT_TRUE(fights->Build(*table, &error)) << error;
    fights->Find("시험")->InitInfo();
    view = &GameUI::Manager::Instance()->m_fight;
    queue = Action::Manager::Instance();
    queue->InitInfo();
    queue->SetObserver([this](const Action::iData& s) { ran.push_back(s.KindName()); });
    GameData::Fight::Hooks::Get().dollHeld = nullptr;
    GameData::Fight::Hooks::Get().burnDoll = nullptr;
  }

  GameData::Evidence::Data& Item(const char* key) {
    return *GameData::Evidence::Manager::Instance()->Find(key);
  }
  eng::Node* Node(const std::string& path) {
    return h.GetScene().Root().FindPath(std::string(kView) + "/" + path);
  }
  bool Shown(const std::string& path) {
    eng::Node* n = Node(path);
    return n && n->ActiveInHierarchy();
  }
  // The driver's tick: the queue, then a frame.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      queue->Update();
      h.Frames(1);
    }
  }
  bool TickUntil(const std::function<bool()>& done, float seconds = 20) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      game_test::PassEvidenceBox(h);  // an item won opens its box
      Tick();
    }
    return done();
  }
  bool Choosing() {
    return queue->CheckCurrent(Action::Kind::FightSelect) && queue->Current()->isWait &&
           view->m_action;
  }
  // Plays the fight to its end, answering each round with the answer whose outcome marker is
  // the next of `markers` (so the test reads the table, not the sides); presses the bubble's
  // button while its word shows. Other waiting steps (messages) are released as they come.
  void Play(const std::vector<int>& markers) {
    size_t round = 0;
    ASSERT_TRUE(TickUntil([&] {
      if (Choosing() && round < markers.size()) {
        bool right = view->m_action->m_a.m_getEvi == markers[round];
        EXPECT_TRUE(right || view->m_action->m_b.m_getEvi == markers[round]) << round;
        int bubble = right ? 0 : 2;
        if (view->m_bubble == bubble) {
          eng::Vec3 at = Node("contents/select/" + std::to_string(bubble) + "/button")->Position();
          h.PressAt(at);
          h.Frames(1);
          h.ReleaseAt(at);
          faces.push_back(view->m_front.m_face);
          marks.push_back(view->m_affection.Shown());
          ++round;
        }
      }
      if (queue->CheckCurrent(Action::Kind::InfoMessage) && queue->Current()->isWait)
        queue->Next(Action::Kind::InfoMessage);
      return round == markers.size() && !view->IsOpen() && !queue->isWait() &&
             queue->Current() == nullptr;
    }, 60)) << "round " << round;
  }
  int Affection() { return Player::Manager::Instance()->Affection(); }
};

TEST_F(FightTest, EachRoundQueuesTheAnswerTheReplyTheNextLineAndTheChoice) {
  GameData::Evidence::Data& item = Item("charger");
  Action::Scene::FightStart(fights->Find("시험"), &item, nullptr);
  Play({1, 0});
  const std::vector<std::string> expected = {
      "StartFight",                            // opening, then the first line
      "FightTalk",  "FightSelect",             // line 1 and its choice
      "FightTalk",  "FightTalk",               // the answer, the reply
      "FightTalk",  "FightSelect",             // line 2 and its choice
      "FightTalk",  "FightTalk",  "EndFight",  // answer, reply, the close
      "InfoMessage"};                          // the lost item's message, after the thought
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(item.m_state, State::fail);  // "o" then "x": the last answer decides
}

TEST_F(FightTest, TheLastAnswerDecidesTheItem) {
  struct Case {
    const char* what;
    const char* situation;
    State before;
    std::vector<int> markers;
    State after;
    bool thought;  // the closing line shown as the player's thought
  };
  const std::vector<Case> cases = {
      {"o then x: lost", "시험", State::none, {1, 0}, State::fail, true},
      {"no marker then o: won, no thought", "시험", State::none, {-1, 1}, State::newGet, false},
      {"no marker last: left open", "우체통", State::none, {-1, -1}, State::none, true},
      {"settled: x changes nothing", "시험", State::get, {1, 0}, State::get, true},
      {"settled: o changes nothing", "시험", State::fail, {-1, 1}, State::fail, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameData::Evidence::Data& item = Item("charger");
    item.m_state = c.before;
    ran.clear();
    bool thought = false;
    Action::Scene::FightStart(fights->Find(c.situation), &item, nullptr);
    ASSERT_TRUE(TickUntil([&] {
      if (Choosing()) return true;
      return false;
    }));
    // Play on, watching for the closing thought.
    GameUI::Manager* views = GameUI::Manager::Instance();
    size_t round = 0;
    ASSERT_TRUE(TickUntil([&] {
      if (views->m_think.IsShown()) thought = thought || !views->m_think.m_talk.empty() &&
                                                            queue->CheckCurrent("EndFight");
      if (Choosing() && round < c.markers.size()) {
        bool right = view->m_action->m_a.m_getEvi == c.markers[round];
        if (view->m_bubble == (right ? 0 : 2)) {
          EXPECT_TRUE(view->Pick(right));
          ++round;
        }
      }
      if (queue->CheckCurrent(Action::Kind::InfoMessage) && queue->Current()->isWait)
        queue->Next(Action::Kind::InfoMessage);
      return round == c.markers.size() && !view->IsOpen() && !queue->isWait() &&
             queue->Current() == nullptr;
    }, 60));
    EXPECT_EQ(item.m_state, c.after);
    EXPECT_EQ(thought, c.thought);
    // A won fight's EndFight did not wait: nothing of the close is left behind.
    EXPECT_EQ(fights->m_current_evidence, nullptr);
    EXPECT_EQ(fights->m_current_fight, nullptr);
    views->m_think.Off();
  }
}

TEST_F(FightTest, FacesAndMarksFollowEachPickWithoutTheTopBarsMarker) {
  struct Case {
    std::vector<int> markers;
    std::vector<int> faces;
    std::vector<std::string> marks;
    int affection;
  };
  // Round 1: "의심" -5 (face 2, down) or "당당" " " (face 1, none); round 2: "기타" +2 (face 0,
  // up) or "화냄" -1 (face 2, down). Affection starts at 100 and stays within 0-100.
  for (const Case& c : {Case{{1, 0}, {2, 2}, {"down", "down"}, 94},
                        Case{{-1, 1}, {1, 0}, {"", "up"}, 100}}) {
    faces.clear();
    marks.clear();
    Player::Manager::Instance()->m_heart.m_affection = 100;
    Action::Scene::FightStart(fights->Find("시험"), nullptr, nullptr);
    Play(c.markers);
    EXPECT_EQ(faces, c.faces);
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(Affection(), c.affection);
    GameUI::Manager::Instance()->m_think.Off();
  }
  // The marks are the fight's own: the top bar's affection markers never showed.
  const auto& markers = Player::Manager::Instance()->m_ui.m_affection;
  for (eng::Node* n : {markers.m_up, markers.m_down})
    if (n) {
      EXPECT_FALSE(n->ActiveSelf()) << n->Path();
    }
}

TEST_F(FightTest, WordsTakeTurnsAndOnlyTheWordShownNowCanBeTakenOnce) {
  Action::Scene::FightStart(fights->Find("시험"), nullptr, nullptr);
  ASSERT_TRUE(TickUntil([&] { return Choosing() && view->m_bubble >= 0; }));
  // From the drawn start: the single word 1.0 s, both 0.1 s, the other single 1.0 s, both again.
  auto* select = Node("contents/select")->Get<GameUI::Fight::s_ui_fight_select>();
  ASSERT_NE(select, nullptr);
  const int first = select->m_start == 0 ? 0 : 2, second = 2 - first;
  std::vector<std::pair<int, int>> runs;  // bubble, frames
  for (int i = 0; i < 60 * 3; ++i) {
    if (runs.empty() || runs.back().first != view->m_bubble) runs.push_back({view->m_bubble, 0});
    ++runs.back().second;
    h.Frames(1);
  }
  ASSERT_GE(runs.size(), 4u);
  // The dump names the phase and the words on both sides.
  const std::string state = view->StateJson();
  EXPECT_NE(state.find("\"phase\":\"choice\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"choices\":{\"shown\":true"), std::string::npos) << state;
  EXPECT_NE(state.find("\"situation\":\"시험\""), std::string::npos) << state;
  EXPECT_EQ(runs[0].first, first);
  EXPECT_EQ(runs[1].first, 1);
  EXPECT_EQ(runs[2].first, second);
  EXPECT_EQ(runs[3].first, 1);
  EXPECT_NEAR(runs[1].second, 6, 1);
  EXPECT_NEAR(runs[2].second, 60, 1);
  EXPECT_NEAR(runs[3].second, 6, 1);

  // A press where the other word's bubble would be, while this one shows, takes nothing.
  ASSERT_TRUE(TickUntil([&] { return view->m_bubble == 0; }, 3));
  eng::Node* hidden = Node("contents/select/2/button");
  h.TapAt(hidden->Position());
  h.Frames(1);
  EXPECT_TRUE(Choosing());
  EXPECT_TRUE(view->m_select->ActiveSelf());
  // Both halves of the middle bubble answer while it shows: the right half is the first word.
  ASSERT_TRUE(TickUntil([&] { return view->m_bubble == 1; }, 3));
  const int before = Affection();
  h.PressAt(Node("contents/select/1/buttonright")->Position());
  h.Frames(1);
  EXPECT_EQ(Affection(), before - 5);  // "의심"
  // One pick: a second press in the same tick, or after the panel closed, counts for nothing.
  EXPECT_FALSE(view->Pick(false));
  EXPECT_FALSE(view->Pick(true));
  EXPECT_EQ(Affection(), before - 5);
  EXPECT_EQ(fights->m_current_select, 1);
}

TEST_F(FightTest, ALineTypesACharacterAPieceAndHoldsASecond) {
  Action::Scene::FightStart(fights->Find("시험"), nullptr, nullptr);
  ASSERT_TRUE(TickUntil([&] { return view->IsTalking(); }));
  // A 20-character line: typed in 1.0 s, held 1 s, then released.
  const std::string line(20, 'a');
  view->Talk(line, false);
  int frames = 0;
  while (view->m_front.m_text.m_text->reveal < 20 && frames < 200) {
    h.Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 60, 2);
  int held = 0;
  while (view->IsTalking() && held < 200) {
    h.Frames(1);
    ++held;
  }
  EXPECT_NEAR(held, 60, 2);
}

// The partner's box is as wide as its line, between its least and its widest, and keeps its right
// end (where the tail leaves for the partner) in place whatever the line.
TEST_F(FightTest, ThePartnersBoxIsSizedToItsLineWithItsTailStill) {
  Action::Scene::FightStart(fights->Find("시험"), nullptr, nullptr);
  ASSERT_TRUE(TickUntil([&] { return view->IsTalking(); }));
  GameUI::Fight::TalkText& box = view->m_front.m_text;
  ASSERT_TRUE(box.m_left && box.m_mid && box.m_right);
  const eng::Vec3 tail = box.m_gameObject->FindChild("tail")->LocalPosition();
  auto width = [&] { return 0.2f - box.m_left->LocalPosition().x; };  // the ends are 0.4 wide
  struct Case {
    std::string line;
    float least, most;
  } cases[] = {{"a", 3.2f, 3.2f}, {std::string(12, 'a'), 3.2f, 8.8f},
               {std::string(400, 'a'), 8.8f, 8.8f}};
  for (int i = 0; i < 60; ++i) cases[2].line += " word";
  float last = 0;
  for (const Case& c : cases) {
    box.Init(c.line);
    float w = width();
    EXPECT_GE(w, c.least - 1e-3f) << c.line.size();
    EXPECT_LE(w, c.most + 1e-3f) << c.line.size();
    EXPECT_GE(w, last) << "a longer line, a box as wide or wider";
    last = w;
    EXPECT_NEAR(box.m_right->LocalPosition().x, -0.2f, 1e-4) << "the right end stays";
    EXPECT_EQ(box.m_gameObject->FindChild("tail")->LocalPosition().x, tail.x);
    EXPECT_LE(box.m_text->size.x, box.m_text_width) << "the text never wider than the scene's";
    const eng::Sprite* mid = box.m_mid->Get<eng::Sprite>();
    EXPECT_NEAR(mid->drawn.x, w - 0.8f + 0.04f, 1e-3) << "the middle meets both ends";
  }
  EXPECT_GT(box.m_text->Layout().size(), 1u) << "a line past the widest wraps";
}

TEST_F(FightTest, BurningTheDollWinsTheItemWithoutALine) {
  int burned = 0;
  bool held = true;
  GameData::Fight::Hooks::Get().dollHeld = [&] { return held; };
  GameData::Fight::Hooks::Get().burnDoll = [&] {
    ++burned;
    held = false;
  };
  for (bool midnight : {false, true}) {
    SCOPED_TRACE(midnight ? "midnight" : "evening");
    held = true;
    burned = 0;
    ran.clear();
    auto* flow = TimeFlow::Manager::Instance();
    flow->m_situation.m_eState = midnight ? TimeFlow::Situation::State::midnight
                                          : TimeFlow::Situation::State::evening;
    GameData::Evidence::Data& item = Item(midnight ? "mess1" : "charger");
    item.m_state = State::none;
    // A plain touchable stands in for the evidence object that started the fight.
    Touch::Data* touch = nullptr;
    for (auto& [place, objects] : Touch::Manager::Instance()->m_dic)
      for (auto& [name, object] : objects)
        if (!touch && typeid(*object) == typeid(Touch::Data)) touch = object.get();
    ASSERT_NE(touch, nullptr);
    touch->Show(true);
    GameData::Fight::Data* script = fights->Find(midnight ? "폰확인1" : "충전기");
    const int count = script->m_count;
    Action::Scene::FightStart(script, &item, touch);
    // The icon flies in from the top bar (its step clamped: never past the middle), then the
    // doll and the question.
    ASSERT_TRUE(TickUntil([&] { return std::string(view->m_voodoo.State()) == "question"; }, 8));
    ASSERT_TRUE(h.Tap(std::string(kView) + "/voodoo/question/burn"));
    EXPECT_EQ(std::string(view->m_voodoo.State()), "burn");
    ASSERT_TRUE(TickUntil([&] { return !view->IsOpen() && !queue->isWait(); }, 15));
    EXPECT_EQ(burned, 1);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "FightTalk"), 0);  // not one line
    EXPECT_EQ(script->m_count, count);                              // not played
    EXPECT_EQ(item.m_state, State::newGet);
    EXPECT_EQ(fights->m_current_touch, nullptr);
    EXPECT_EQ(fights->m_current_evidence, nullptr);
    EXPECT_FALSE(touch->IsShown());  // put away as a fight's close does
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "BubbleTalk"), midnight ? 0 : 1);
    if (midnight)
      EXPECT_EQ(Partner::Manager::Instance()->m_location.m_state,
                Partner::Location::state::bed);
  }
}

TEST_F(FightTest, LeavingTheDollRunsTheFight) {
  GameData::Fight::Hooks::Get().dollHeld = [] { return true; };
  Action::Scene::FightStart(fights->Find("시험"), nullptr, nullptr);
  ASSERT_TRUE(TickUntil([&] { return std::string(view->m_voodoo.State()) == "question"; }, 8));
  ASSERT_TRUE(h.Tap(std::string(kView) + "/voodoo/question/leave"));
  EXPECT_EQ(std::string(view->m_voodoo.State()), "closed");
  ASSERT_TRUE(TickUntil([&] { return Choosing(); }, 8));
  EXPECT_EQ(fights->Find("시험")->m_count, 1);
}

TEST_F(FightTest, AMidnightFightEndsWithBothInBed) {
  auto* flow = TimeFlow::Manager::Instance();
  flow->m_situation.m_eState = TimeFlow::Situation::State::midnight;
  auto* bed = Touch::Manager::Instance()->GetAs<Touch::Bed>("bed", "bed");
  ASSERT_NE(bed, nullptr);
  eng::Node* black = h.GetScene().Root().FindPath("MainGame/ingame/updater/black");
  ASSERT_NE(black, nullptr);
  bed->Both();
  Action::Scene::FightStart(fights->Find("폰확인0"), &Item("pic1"), nullptr);
  ASSERT_TRUE(TickUntil([&] { return Choosing(); }));
  EXPECT_EQ(bed->Code(), 0);  // the bed empty ("Idle") while both are up
  EXPECT_EQ(Partner::Manager::Instance()->m_location.m_state, Partner::Location::state::fight);
  EXPECT_FALSE(black->ActiveSelf());  // the room lit for the fight
  EXPECT_TRUE(Shown("backdrop/night"));  // fought in the bedroom
  Play({-1, 0});
  EXPECT_EQ(bed->Code(), 3);  // both back in bed
  EXPECT_EQ(Partner::Manager::Instance()->m_location.m_state, Partner::Location::state::bed);
  EXPECT_TRUE(black->ActiveSelf());  // "OnBlack": the night goes on
  EXPECT_EQ(Item("pic1").m_state, State::fail);
}

TEST_F(FightTest, TheMailboxQuarrelComesInTheEveningLivingRoom) {
  auto* player = Player::Manager::Instance();
  player->m_situation.FightAfternoon(true);
  Place::Data* evening = Place::Manager::Instance()->Get("eveningliving");
  ASSERT_NE(evening, nullptr);
  TimeFlow::Manager::Instance()->m_situation.Evening(false);
  evening->m_location.InitInfo();
  evening->m_location.CurrentEvent();
  EXPECT_FALSE(player->m_situation.m_afternoon_fight);
  ASSERT_TRUE(TickUntil([&] { return Choosing(); }));
  EXPECT_EQ(fights->m_current_fight, fights->Find("우체통"));
  EXPECT_EQ(fights->m_current_evidence, nullptr);
  EXPECT_EQ(fights->m_current_touch, nullptr);
  EXPECT_FALSE(Shown("backdrop/night"));  // the living room's
  Play({-1, -1});
  EXPECT_EQ(fights->Find("우체통")->m_count, 1);
}

TEST_F(FightTest, PlayCountsAreSavedAndResetForANewGame) {
  GameData::Fight::Data* mail = fights->Find("우체통");
  Action::Scene::FightStart(mail, nullptr, nullptr);
  Play({-1, -1});
  EXPECT_EQ(mail->m_count, 1);
  EXPECT_FALSE(mail->CanFight());
  auto& saved = Save::Manager::Instance()->m_data.m_fight;
  auto it = std::find_if(saved.begin(), saved.end(),
                         [](const auto& e) { return e && e->m_name == "우체통"; });
  ASSERT_NE(it, saved.end());
  EXPECT_EQ((*it)->state, 1);
  EXPECT_EQ(it->get(), mail->m_save.get());  // the record's element is the fight's own
  // A loaded game takes the record's count; a new game starts every fight at 0.
  mail->m_save->state = 3;
  fights->LoadSave();
  EXPECT_EQ(mail->m_count, 3);
  game::StartNewGame(true, "", false);
  EXPECT_EQ(mail->m_count, 0);
  EXPECT_TRUE(mail->CanFight());
  EXPECT_EQ(mail->m_save->state, 0);
}

}  // namespace

namespace {

// Lines in the partner's sex, answers in the player's, replies in the partner's, the closing
// line as written (the partner's variant).
TEST(FightLines, EachLineIsBuiltInItsSpeakersSex) {
  eng::HarnessOptions o = game_test::GameScene();
  o.language = "ja-JP";
  eng::Harness h(o);
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  std::string error;
  ASSERT_TRUE(game::WireGame(&error)) << error;
  struct Case {
    bool playerIsMan;
    const char *line, *answer, *reply;
  };
  for (const Case& c :
       {Case{true, "その充電器、なんで持ってるの？", "これ、お前の携帯に合わないだろ。誰のだ？",
             "会社の後輩のよ。借りてきたの。"},
        Case{false, "その充電器、なんで持ってるんだ？", "これ、あなたの携帯に合わないよね。誰の？",
             "会社の後輩のだよ。借りてきたんだ。"}}) {
    SCOPED_TRACE(c.playerIsMan ? "a man plays" : "a woman plays");
    game::StartNewGame(c.playerIsMan, "", false);
    GameData::Fight::Data* d = GameData::Fight::Manager::Instance()->Find("충전기");
    ASSERT_NE(d, nullptr);
    auto* first = dynamic_cast<PartnerTalk*>(d->m_action.front().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_talk.String(), c.line);
    EXPECT_EQ(first->m_a.m_talk.String(), c.answer);
    ASSERT_TRUE(first->m_a.m_response);
    EXPECT_EQ(first->m_a.m_response->String(), c.reply);
    // The closing line names the partner where the table marks the name.
    const std::string& close = d->m_action.back()->m_talk.String();
    EXPECT_EQ(close.find("ㅇㅇ"), std::string::npos) << close;
    EXPECT_NE(close.find(Partner::Manager::Instance()->GetName()), std::string::npos) << close;
  }
}

}  // namespace
