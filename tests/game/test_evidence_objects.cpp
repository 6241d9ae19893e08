// The evidence objects on the game's own scene and content: when each shows, the collected mark,
// the item chooser, the partner's phone at night, the tracker's bag and the recorder through a
// stand-in installation item, and what a press queues.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/flow/steps.h"
#include "game/investigation/fight.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"
#include "game/touch/cursor.h"
#include "game/touch/day_objects.h"
#include "game/touch/evidence_objects.h"
#include "game/touch/touch.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"
#include "tests/game/rooms_fixture.h"

namespace {

using State = GameData::Evidence::Data::state;
using Time = TimeFlow::Situation::State;

// Stands in for the tracker or the recorder until the items exist.
class FakeInstall : public Touch::InstallItem {
 public:
  // Purchase is state 1 alone; once installed, the item no longer counts as bought.
  bool IsBought() const override { return state == 1; }
  // State 2 is installed with nothing recorded yet, 3 is recorded, and 4 is used up.
  void Install() override { state = 2; }
  std::string InstallThought() const override { return "planted"; }
  int State() const override { return state; }
  // True for 2 and 3. The recorder follows this answer, while the bag waits for state 3.
  bool IsShow() const override { return state == 2 || state == 3; }
  void Used() override { state = 4; }
  std::string ThinkAboutState() const override { return "not yet"; }
  // Runs through 0 to 4 and wraps, so a used item goes back to 0.
  void NextState() override { state = (state + 1) % 5; }
  int state = 0;
};

// Sets up the rooms with a ledger loaded from its table and a small set of fight rows made by
// hand. Tests set day, time and item states directly, then let an object decide through Create or
// Show, or press it with Tap or Do. The queue's observer records what each step was about, and
// Drain runs the queue so that those records can be read.
struct EvidenceObjectsTest : game_test::RoomsTest {
  GameData::Evidence::Manager* ledger = nullptr;
  GameData::Fight::Manager* fights = nullptr;
  FakeInstall tracker, recorder;
  // What each step begun was about (steps are gone once done, so the observer copies).
  struct Begun {
    // The text is a copy and the pointers lead to fights, items and objects that outlive the step,
    // so a record stays usable after its step is gone. A pointer is null where the step has no
    // such link.
    std::string kind;
    const GameData::Fight::Data* fight = nullptr;
    const GameData::Evidence::Data* evidence = nullptr;
    const Touch::Data* touch = nullptr;
  };
  std::vector<std::string> begun;  // the kinds of the steps begun, in order
  std::vector<Begun> begunSteps;

  void SetUp() override {
    // The ledger and the fights are created inside the callback, so they are there when the
    // evidence objects look up their items and fights by name.
    SetUpRooms([this] {
      ledger = &GameData::Evidence::Manager::CreateInstance();
      ASSERT_TRUE(ledger->LoadXml());
      fights = &GameData::Fight::Manager::CreateInstance();
      for (const char* s : {"충전기", "머리카락", "손자국", "키스마크", "쓰레기통", "옷주머니",
                            "우체통", "컴퓨터", "가방속추적기", "녹음기"}) {
        auto f = std::make_unique<GameData::Fight::Data>();
        f->m_situation = s;
        // The raw pointer is taken before the move, which leaves f empty. The object itself does
        // not move, so the dictionary stays valid while the list owns it.
        fights->m_dic[s] = f.get();
        fights->m_list.push_back(std::move(f));
      }
    });
    queue->SetObserver([this](const Action::iData& s) {
      begun.push_back(s.KindName());
      Begun b{s.KindName()};
      // The step kinds keep their links in different fields, so each kind is tried by cast. A kind
      // not listed here is still recorded, with null pointers.
      if (auto* f = dynamic_cast<const Action::Helper::StartFight*>(&s))
        b.fight = f->manager, b.evidence = f->m_evidence, b.touch = f->m_touch;
      if (auto* n = dynamic_cast<const Action::Helper::MiniGameNumber*>(&s)) b.touch = n->m_touch;
      if (auto* d = dynamic_cast<const Action::Helper::MiniGameDontmove*>(&s))
        b.evidence = d->m_evidence;
      begunSteps.push_back(b);
    });
    eng::Log::SetEcho(false);
    // Log checks search the collected text, so messages from the setup must not be in it.
    eng::Log::Clear();
  }
  void TearDown() override {
    // The hook may hold a function that points into this fixture, so it is dropped before the
    // fixture goes away.
    Touch::Hooks::Get().installItem = nullptr;
    RoomsTest::TearDown();
  }
  GameData::Evidence::Data& Item(const std::string& key) { return *ledger->m_dic.at(key); }
  template <class T = Touch::Evidence::Base>
  T& Obj(const char* place, const char* name) {
    // Asks for the object as a T; tests that need members of a pair or of the phone name that type
    // themselves.
    T* t = touch->GetAs<T>(place, name);
    EXPECT_NE(t, nullptr) << place << "/" << name;
    return *t;
  }
  std::string Path(const std::string& place, const std::string& name) {
    return "MainGame/1/0/" + place + "/" + name;
  }
  // Writes the situation straight into the day and player records instead of playing up to it. No
  // object reacts by itself: Create, Show or Init_First has to follow. The defaults are a weekday,
  // alone, with a man as player.
  void When(int day, Time time, bool weekend = false, bool date = false, bool man = true) {
    flow->m_situation.m_current_Day = day;
    flow->m_situation.m_eState = time;
    flow->m_situation.m_isWeekend = weekend;
    player->isMan = man;
    if (date)
      player->m_situation.DateIn();
    else
      player->m_situation.AloneIn();
  }
  // Touches the states alone. Stored codes and counters stay as they are, which is enough because
  // the objects here are judged by item state.
  void ResetItems() {
    for (auto& item : ledger->m_list) item->m_state = State::none;
  }
  void Install() {
    // Gives out the fixture's own two items, so a test can set their state and see the object
    // follow. Any other name gets null, as does a caller that asks for an item the game does not
    // have.
    Touch::Hooks::Get().installItem = [this](const std::string& name) -> Touch::InstallItem* {
      if (name == "tracker") return &tracker;
      if (name == "recorder") return &recorder;
      return nullptr;
    };
  }
  // Runs the queue until it is idle (steps without views do not wait).
  void Drain() {
    // The limit of 20 updates keeps a step that never finishes from hanging the test; the check
    // after it then fails instead.
    for (int i = 0; i < 20 && (queue->isWait() || queue->QueuedCount()); ++i) queue->Update();
  }
  bool Active(Touch::Data& t) { return t.gameObject()->ActiveSelf(); }
};

// ---- when each object shows ---------------------------------------------------------------------

TEST_F(EvidenceObjectsTest, CreateShowsEachObjectInItsWeeksAndTimes) {
  // One row is one call of Create. An object can end hidden, shown with its own picture, or shown
  // as the collected mark, and the mark appears once its item is settled, even outside the
  // object's days and times.
  struct Case {
    const char* what;
    const char* place;
    const char* name;
    int day;
    Time time;
    bool weekend, date, man;
    std::map<std::string, State> items;  // the rest are open
    // Needed for objects that stay once they are out: charger and hair remain on a date if they
    // were shown before, but do not newly appear on one. The handprint goes away either way.
    bool before;                         // shown before this Create
    bool shown, mark;
  };
  const auto E = Time::evening;
  const auto M = Time::morning;
  const State G = State::get, F = State::fail;
  // Rows come in neighbours around a limit: charger 5 and 6, hair 8 and 9, skin 11 and 12. Objects
  // with two items take the mark when both are settled, and a lost item settles as well as a found
  // one. The computer's second item waits for day 6: with the date settled it is hidden on day 5
  // and back on day 6. Ticket and receipt belong to both mticket and wticket, but for a man the
  // mark stands at wticket alone.
  const std::vector<Case> cases = {
      {"charger day 5", "eveningliving", "charger", 5, E, false, false, true, {}, false, false, false},
      {"charger day 6 evening", "eveningliving", "charger", 6, E, false, false, true, {}, false, true, false},
      {"charger day 6 weekday morning", "eveningliving", "charger", 6, M, false, false, true, {}, false, false, false},
      {"charger day 6 weekend morning", "eveningliving", "charger", 6, M, true, false, true, {}, false, true, false},
      {"charger on a date", "eveningliving", "charger", 6, E, false, true, true, {}, false, false, false},
      {"charger sticky", "eveningliving", "charger", 7, M, false, true, true, {}, true, true, false},
      {"charger settled early", "eveningliving", "charger", 2, M, false, false, true, {{"charger", G}}, false, true, true},
      {"hair day 8", "bed", "hair", 8, E, false, false, true, {}, false, false, false},
      {"hair day 9 evening", "bed", "hair", 9, E, false, false, true, {}, false, true, false},
      {"hair day 9 morning", "bed", "hair", 9, M, false, false, true, {}, false, false, false},
      {"hair stays on a date", "bed", "hair", 9, E, false, true, true, {}, true, true, false},
      {"hair not new on a date", "bed", "hair", 9, E, false, true, true, {}, false, false, false},
      {"hair lost", "bed", "hair", 9, E, false, false, true, {{"hair", F}}, false, true, true},
      {"handprint day 8", "weekliving", "handprint", 8, M, true, false, true, {}, false, false, false},
      {"handprint day 9", "weekliving", "handprint", 9, M, true, false, true, {}, false, true, false},
      {"handprint on a date", "weekliving", "handprint", 9, M, true, true, true, {}, true, false, false},
      {"handprint_r day 9", "eveningliving", "handprint_r", 9, E, false, false, true, {}, false, true, false},
      {"handprint_r settled", "eveningliving", "handprint_r", 9, E, false, false, true, {{"handprint", G}}, false, true, true},
      {"skin day 11", "eveningliving", "skin", 11, E, false, false, true, {}, false, false, false},
      {"skin day 12 evening", "eveningliving", "skin", 12, E, false, false, true, {}, false, true, false},
      {"skin day 12 weekday morning", "eveningliving", "skin", 12, M, false, false, true, {}, false, false, false},
      {"skin day 12 weekend", "eveningliving", "skin", 12, M, true, false, true, {}, false, true, false},
      {"trashcan weekday evening", "eveningliving", "trashcan", 1, E, false, false, true, {}, false, true, false},
      {"trashcan weekend evening", "eveningliving", "trashcan", 1, E, true, false, true, {}, true, false, false},
      {"trashcan morning", "eveningliving", "trashcan", 1, M, false, false, true, {}, true, false, false},
      {"trashcan settled", "eveningliving", "trashcan", 1, M, false, false, true, {{"gift", G}}, false, true, true},
      {"mticket woman weekday", "eveningliving", "mticket", 1, E, false, false, false, {}, false, true, false},
      {"mticket woman weekend", "eveningliving", "mticket", 1, E, true, false, false, {}, true, false, false},
      {"mticket man", "eveningliving", "mticket", 1, E, false, false, true, {}, true, false, false},
      {"mticket man both settled: off, no mark", "eveningliving", "mticket", 1, E, false, false, true, {{"ticket", G}, {"receipt", F}}, true, false, false},
      {"wticket man both settled", "eveningliving", "wticket", 1, E, false, false, true, {{"ticket", G}, {"receipt", F}}, false, true, true},
      {"wticket man one settled", "eveningliving", "wticket", 1, E, false, false, true, {{"ticket", G}}, false, true, false},
      {"wticket woman", "eveningliving", "wticket", 1, E, false, false, false, {}, true, false, false},
      {"post morning", "morningliving", "post", 1, M, false, false, true, {}, false, true, false},
      {"post evening", "morningliving", "post", 1, E, false, false, true, {}, true, false, false},
      {"post card settled", "morningliving", "post", 1, M, false, false, true, {{"card", G}}, false, true, false},
      {"post both settled", "morningliving", "post", 1, M, false, false, true, {{"card", G}, {"bills", G}}, false, true, true},
      {"computer day 1", "eveningliving", "computer", 1, E, false, false, true, {}, false, true, false},
      {"computer on a date", "eveningliving", "computer", 1, E, false, true, true, {}, true, false, false},
      {"computer date settled day 5", "eveningliving", "computer", 5, E, false, false, true, {{"date", G}}, true, false, false},
      {"computer date settled day 6", "eveningliving", "computer", 6, M, false, false, true, {{"date", F}}, false, true, false},
      {"computer both settled", "eveningliving", "computer", 6, M, false, false, true, {{"date", G}, {"air", F}}, false, true, true},
      {"tbag without items", "bed", "tbag", 9, E, false, false, true, {}, true, false, false},
      {"recorder without items", "bed", "recorder", 9, E, false, false, true, {}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one scene, so item states from the row before are cleared first.
    ResetItems();
    for (const auto& [key, s] : c.items) Item(key).m_state = s;
    When(c.day, c.time, c.weekend, c.date, c.man);
    auto& obj = Obj(c.place, c.name);
    // The state before: plainly shown or hidden (no mark).
    obj.gameObject()->SetActive(c.before);
    // The stored flag is set along with the node, so Create finds both telling the same story
    // about the time before.
    obj.m_save->m_isShow = c.before ? 1 : 0;
    obj.Create();
    EXPECT_EQ(Active(obj), c.shown);
    EXPECT_EQ(obj.IsMark(), c.mark);
    // A mark is stored as 1, like the plain object; the difference comes from the item's state and
    // not from the code.
    EXPECT_EQ(obj.Code(), c.shown ? 1 : 0);
    auto* box = obj.gameObject()->Get<eng::Collider>();
    auto* sprite = obj.gameObject()->Get<eng::Sprite>();
    ASSERT_NE(box, nullptr);
    // A mark must not be pressed, so its touch area is off. A hidden object keeps its area
    // enabled.
    EXPECT_EQ(box->Enabled(), !c.mark);
    if (c.mark)
      EXPECT_EQ(sprite->picture, Cursor::Instance()->AcceptedPicture());
    else
      EXPECT_EQ(sprite->picture, obj.m_ori_sprite);
  }
  // Covers all rows at once, since the log is not cleared between them.
  EXPECT_FALSE(eng::Log::Contains("[Error]"));
}

TEST_F(EvidenceObjectsTest, CollectedMarksKeepTheirScaleAndComeBackAsTheObject) {
  When(6, Time::evening);
  auto& charger = Obj("eveningliving", "charger");
  // Taken before the mark shrinks the object, to compare with after Create has restored it.
  eng::Vec3 own = charger.gameObject()->LocalScale();
  Item("charger").m_state = State::get;
  // Settled wins over the request: Show(false) would hide an open object, but here the mark stays.
  charger.Show(false);  // a settled item leaves the mark whatever is asked
  EXPECT_TRUE(Active(charger));
  EXPECT_FALSE(charger.IsTouch());
  EXPECT_FLOAT_EQ(charger.gameObject()->LocalScale().x, 0.6f);
  EXPECT_FLOAT_EQ(charger.gameObject()->LocalScale().y, 0.6f);
  // A new game: the item open again, the object its own picture, scale and touch area.
  Item("charger").m_state = State::none;
  // Create has to undo everything the mark changed: picture, scale and touch area. Otherwise a new
  // game would start with a small charger that cannot be pressed.
  charger.Create();
  EXPECT_TRUE(Active(charger));
  EXPECT_FALSE(charger.IsMark());
  EXPECT_FLOAT_EQ(charger.gameObject()->LocalScale().x, own.x);
  EXPECT_TRUE(charger.gameObject()->Get<eng::Collider>()->Enabled());

  // The hair's mark: another object's scale stays its own.
  auto& hair = Obj("bed", "hair");
  Item("hair").m_state = State::fail;
  hair.Show(false);
  EXPECT_TRUE(hair.IsMark());
  EXPECT_FLOAT_EQ(hair.gameObject()->LocalScale().x, hair.m_scale_ori.x);
}

TEST_F(EvidenceObjectsTest, TheChooserSkipsASettledItem) {
  auto& ticket = Obj<Touch::Evidence::Pair>("eveningliving", "wticket");
  auto& post = Obj<Touch::Evidence::Pair>("morningliving", "post");
  std::map<std::string, int> open;
  // The choice is drawn by chance, so it is repeated often enough for both items to turn up.
  for (int i = 0; i < 40; ++i) {
    // A name that was not drawn reads as 0 from the map, so the checks below fail on it plainly.
    ++open[ticket.Choose()->m_name];
    ++open[post.Choose()->m_name];
  }
  // Both halves of the draw come up with nothing settled.
  EXPECT_GT(open["ticket"], 0);
  EXPECT_GT(open["receipt"], 0);
  EXPECT_GT(open["card"], 0);
  EXPECT_GT(open["bills"], 0);
  Item("ticket").m_state = State::fail;
  Item("card").m_state = State::get;
  // Repeated because a single draw could be right by luck. Ticket is lost and card is found; both
  // must be passed over.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(ticket.Choose()->m_name, "receipt");
    EXPECT_EQ(post.Choose()->m_name, "bills");
  }
  // The other way round, to show that the first item of a pair can be the one that remains.
  Item("ticket").m_state = State::none;
  Item("receipt").m_state = State::get;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ticket.Choose()->m_name, "ticket");
}

// ---- what a press does ------------------------------------------------------------------------

TEST_F(EvidenceObjectsTest, PressesQueueTheirStepsAndOnlyThat) {
  struct Case {
    const char* place;
    const char* name;
    int day;
    Time time;
    const char* kind;     // the first step begun
    const char* item;     // the item the step is about ("" none)
    const char* fight;    // the fight script ("" none)
    bool touchAttached;   // the step knows the object
  };
  // Where the item column is empty, the object chooses between two items by chance, so the row
  // leaves open which one it was.
  const std::vector<Case> cases = {
      {"eveningliving", "charger", 6, Time::evening, "StartFight", "charger", "충전기", true},
      {"bed", "hair", 9, Time::evening, "StartFight", "hair", "머리카락", true},
      {"weekliving", "handprint", 9, Time::morning, "StartFight", "handprint", "손자국", true},
      {"eveningliving", "skin", 12, Time::evening, "StartFight", "skin", "키스마크", true},
      {"eveningliving", "trashcan", 2, Time::evening, "StartFight", "gift", "쓰레기통", true},
      {"eveningliving", "wticket", 2, Time::evening, "StartFight", "", "옷주머니", true},
      {"eveningliving", "computer", 2, Time::evening, "MiniGameNumber", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetItems();
    // Drops steps left by the previous press. The observer stays set, so the next press is still
    // recorded.
    queue->InitInfo();
    begun.clear();
    begunSteps.clear();
    // The weekend follows from the place: weekliving is the one room in the table that needs it.
    When(c.day, c.time, std::string(c.place) == "weekliving");
    places->Get(c.place)->Init_First();
    // With the wall up, the objects behind it would refuse the press.
    if (std::string(c.place) == "eveningliving")
      touch->Get("eveningliving", "wallin")->Show(false);  // inside the house
    auto& obj = Obj(c.place, c.name);
    ASSERT_TRUE(Active(obj));
    ASSERT_TRUE(h.Tap(Path(c.place, c.name)));
    EXPECT_TRUE(obj.m_isTouched);
    // Hidden by the press itself, before the queue has run, so a second tap cannot queue the step
    // again.
    EXPECT_FALSE(Active(obj));  // hidden at the press
    Drain();
    ASSERT_FALSE(begun.empty());
    EXPECT_EQ(begun.front(), c.kind);
    const Begun& b = begunSteps.front();
    if (b.kind == "StartFight") {
      ASSERT_NE(b.fight, nullptr);
      EXPECT_EQ(b.fight->m_situation, c.fight);
      ASSERT_NE(b.evidence, nullptr);
      // For a pair the name is not fixed, so it is enough that the step carries some item.
      if (*c.item) EXPECT_EQ(b.evidence->m_name, c.item);
    }
    EXPECT_EQ(b.touch, &obj);
    // Nothing settled by the press itself.
    EXPECT_FALSE(obj.CheckEvidence());
  }
}

TEST_F(EvidenceObjectsTest, TheWindowHandprintTakesTheWeekendOneAway) {
  When(9, Time::morning, true);
  auto& weekend = Obj("weekliving", "handprint");
  weekend.Create();
  ASSERT_TRUE(Active(weekend));
  // Both handprints stand for the same item, so using one must also hide the other, or it could be
  // played for twice.
  Obj("eveningliving", "handprint_r").Do();
  EXPECT_FALSE(Active(weekend));
  EXPECT_FALSE(Active(Obj("eveningliving", "handprint_r")));
}

TEST_F(EvidenceObjectsTest, TheMailboxGivesAtOnceAndSetsTheEveningFight) {
  When(1, Time::morning);
  places->Get("morningliving")->Init_First();
  auto& post = Obj("morningliving", "post");
  ASSERT_TRUE(Active(post));
  ASSERT_TRUE(h.Tap(Path("morningliving", "post")));
  // Two truth values that differ mean exactly one item was granted. It happens in the press,
  // before any step runs.
  EXPECT_TRUE(Item("card").IsGet() != Item("bills").IsGet());  // exactly one, at once
  EXPECT_TRUE(player->m_situation.m_afternoon_fight);
  EXPECT_FALSE(Active(post));
  Drain();
  // The fight is kept for later through the flag checked above, so none may begin from the mailbox
  // itself.
  for (const std::string& k : begun) EXPECT_NE(k, "StartFight");
}

TEST_F(EvidenceObjectsTest, ObjectsBehindAnUpWallRefuseThePress) {
  When(2, Time::evening);
  places->Get("eveningliving")->Init_First();  // the house front is up
  auto& bin = Obj("eveningliving", "trashcan");
  ASSERT_TRUE(Active(bin));
  // The tap lands on the object and so returns true; it is the object that refuses, staying
  // visible and untouched.
  ASSERT_TRUE(h.Tap(Path("eveningliving", "trashcan")));
  EXPECT_FALSE(bin.m_isTouched);
  EXPECT_TRUE(Active(bin));
  // The computer stands beside the front: touchable.
  EXPECT_TRUE(Obj("eveningliving", "computer").IsTouch());
}

TEST_F(EvidenceObjectsTest, TrackerBagAndRecorderFollowTheirInstallationItem) {
  Install();
  When(9, Time::evening);
  auto& bag = Obj("bed", "tbag");
  auto& rec = Obj("bed", "recorder");
  // The recorder shows as soon as it is installed, in states 2 and 3, because pressing it early
  // brings a thought. The bag shows in state 3 alone.
  const std::vector<std::tuple<int, bool, bool>> shows = {
      // state, bag shown, recorder shown
      {0, false, false}, {1, false, false}, {2, false, true}, {3, true, true}, {4, false, false}};
  for (auto [state, bagShown, recShown] : shows) {
    SCOPED_TRACE(state);
    tracker.state = recorder.state = state;
    bag.Create();
    rec.Create();
    EXPECT_EQ(Active(bag), bagShown);
    EXPECT_EQ(Active(rec), recShown);
  }
  // Installed, not recorded: a thought, and the recorder stays installed.
  recorder.state = 2;
  rec.Do();
  Drain();
  EXPECT_EQ(recorder.state, 2);
  ASSERT_FALSE(begun.empty());
  EXPECT_EQ(begun.back(), "Thinking");
  // Recorded: used up, hidden, and the fight over the recording.
  begun.clear();
  begunSteps.clear();
  recorder.state = 3;
  rec.Create();
  rec.Do();
  // Used is called in the press, not when the fight step runs, so the recording cannot be used a
  // second time meanwhile.
  EXPECT_EQ(recorder.state, 4);
  EXPECT_FALSE(Active(rec));
  Drain();
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begunSteps[0].kind, "StartFight");
  ASSERT_NE(begunSteps[0].evidence, nullptr);
  EXPECT_EQ(begunSteps[0].evidence->m_name, "recorde");
  EXPECT_EQ(begunSteps[0].fight->m_situation, "녹음기");
  EXPECT_EQ(begunSteps[0].touch, &rec);
  tracker.state = 3;
  bag.Do();
  EXPECT_EQ(tracker.state, 4);
  Drain();
  // The recorder's step is still in the list, so the bag's is read from the end.
  EXPECT_EQ(begunSteps.back().kind, "StartFight");
  ASSERT_NE(begunSteps.back().evidence, nullptr);
  EXPECT_EQ(begunSteps.back().evidence->m_name, "tracking");
}

// ---- the phone ----------------------------------------------------------------------------------

TEST_F(EvidenceObjectsTest, ThePhoneLightsForTheFirstOpenItemOnceANight) {
  // The phone offers items in a fixed order and lights for the first that is not yet held. With
  // pic1 and mess1 held it offers pic2. Unlike the other objects it treats a lost item as open, so
  // a failed pic1 comes up again.
  auto& phone = Obj<Touch::Evidence::Phone>("bed", "phone");
  When(3, Time::midnight);
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, State>> items;
    const char* select;  // "" dark
  };
  const std::vector<Case> cases = {
      {"nothing settled", {}, "pic1"},
      {"pic1 and mess1 settled", {{"pic1", State::get}, {"mess1", State::newGet}}, "pic2"},
      {"a lost one is offered again", {{"pic1", State::fail}}, "pic1"},
      {"all nine settled",
       {{"pic1", State::get}, {"mess1", State::get}, {"pic2", State::get}, {"mess2", State::get},
        {"pic3", State::get}, {"call", State::get}, {"mess3", State::get}, {"pic4", State::get},
        {"mess4", State::get}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetItems();
    for (auto [key, s] : c.items) Item(key).m_state = s;
    // A touched phone stays dark, so each case begins as a new night.
    phone.m_isTouched = false;
    phone.Show(true);
    bool lit = *c.select != 0;
    // Dark is not hidden: with nothing to offer the phone still lies there, stored as 2 and closed
    // to touch.
    EXPECT_TRUE(Active(phone));
    EXPECT_EQ(phone.IsLit(), lit);
    EXPECT_EQ(phone.Code(), lit ? 1 : 2);
    EXPECT_EQ(phone.IsTouch(), lit);
    if (lit) EXPECT_EQ(phone.select->m_name, c.select);
  }
  // By day a lit phone cannot be touched: it is the night's object.
  ResetItems();
  phone.Show(true);
  flow->m_situation.m_eState = Time::evening;
  EXPECT_FALSE(phone.IsTouch());
  flow->m_situation.m_eState = Time::midnight;
  // The press: dark at once, the don't-move game for the offered item; touched, so the location
  // lighting it again after a night fight leaves it dark.
  ASSERT_TRUE(phone.IsTouch());
  // The room is set up first and the phone lit after it, so the tap meets a lit phone whatever the
  // setup did to it.
  places->Get("bed")->Init_First();
  phone.Show(true);
  ASSERT_TRUE(h.Tap(Path("bed", "phone")));
  EXPECT_FALSE(phone.IsLit());
  EXPECT_EQ(phone.Code(), 2);
  Drain();
  ASSERT_FALSE(begun.empty());
  EXPECT_EQ(begunSteps.front().kind, "MiniGameDontmove");
  EXPECT_EQ(begunSteps.front().evidence, &Item("pic1"));
  // This normally lights the phone. Having been pressed already, it stays dark for the rest of the
  // night.
  partner->m_location.SleepTogetherInBed();
  EXPECT_FALSE(phone.IsLit());
  EXPECT_FALSE(phone.IsTouch());
  // The dump shows the raw fields; dumping does not look again.
  int vibrations = h.Device().vibrations;
  // The select field keeps pic1 after the press, since the dump writes fields as they stand.
  std::string json = touch->StateJson();
  EXPECT_NE(json.find("\"phone\":{\"shown\":true,\"touched\":true,\"code\":2,\"lit\":false,"
                      "\"select\":\"pic1\"}"),
            std::string::npos)
      << json;
  EXPECT_EQ(h.Device().vibrations, vibrations);
}

TEST_F(EvidenceObjectsTest, ThePhoneVibratesOnlyAtFullVolume) {
  auto& phone = Obj<Touch::Evidence::Phone>("bed", "phone");
  When(3, Time::midnight);
  // Just under full is already silent: 0.99 gives no buzz, 1.0 gives one.
  for (auto [volume, buzz] : std::vector<std::pair<float, int>>{{1.0f, 1}, {0.99f, 0}, {0.0f, 0}}) {
    SCOPED_TRACE(volume);
    h.GetEngine().SetListenerVolume(volume);
    // The counter runs on through the cases, so each looks at the difference.
    int before = h.Device().vibrations;
    phone.Show(true);
    EXPECT_TRUE(phone.IsLit());
    EXPECT_EQ(h.Device().vibrations - before, buzz);
  }
  // Nothing to offer: no buzz at full volume either.
  h.GetEngine().SetListenerVolume(1.0f);
  // Uses the phone's own list of keys, so an item added to that list is settled here too.
  for (std::string_view key : Touch::Evidence::Phone::ShowKeys())
    Item(std::string(key)).m_state = State::get;
  int before = h.Device().vibrations;
  phone.Show(true);
  EXPECT_EQ(h.Device().vibrations, before);
}

TEST_F(EvidenceObjectsTest, ThePhoneRestoresItsStoredCode) {
  auto& phone = Obj<Touch::Evidence::Phone>("bed", "phone");
  When(3, Time::midnight);
  struct Case {
    int stored;
    bool shown, lit;
    int code;
    bool logged;
  };
  // Three codes are known: 0 hidden, 1 lit, 2 shown but dark. Anything else, such as 7 or -1, is
  // read as 0 and leaves a message, so a damaged save hides the phone and does not stop the load.
  for (const Case& c : std::vector<Case>{{0, false, false, 0, false},
                                         {1, true, true, 1, false},
                                         {2, true, false, 2, false},
                                         {7, false, false, 0, true},
                                         {-1, false, false, 0, true}}) {
    SCOPED_TRACE(c.stored);
    // Cleared per case, or the message for 7 would still be found when -1 is checked.
    eng::Log::Clear();
    phone.m_isTouched = false;
    // A loose element serves as the stored record, so the phone's own entry need not be prepared.
    Save::TouchElem elem("phone");
    elem.m_isShow = c.stored;
    phone.Show(elem);
    EXPECT_EQ(Active(phone), c.shown);
    EXPECT_EQ(phone.IsLit(), c.lit);
    EXPECT_EQ(phone.Code(), c.code);
    EXPECT_EQ(eng::Log::Contains("restored as 0"), c.logged);
  }
}

// Follows the wish for the motion sensor, both how often it was asked for and whether it stands.
// Darkening by the location ends the wish, but darkening by a press keeps it, because the game
// that the press starts comes after it.
TEST_F(EvidenceObjectsTest, TheSensorIsWantedOnlyWhileThePhoneIsLit) {
  auto& device = h.Device();
  auto& phone = Obj<Touch::Evidence::Phone>("bed", "phone");
  // The day: the partner's location hides and darkens the phone; nobody asks for the sensor.
  When(3, Time::morning);
  partner->m_location.Moring();
  partner->m_location.Evening();
  partner->m_location.SitInBed();
  // Hiding a phone that was never lit must not count as asking.
  EXPECT_EQ(device.motion_asks, 0);
  EXPECT_FALSE(device.motion_wanted);
  // The night: lit, the wish; the location darkening it takes the wish back.
  When(3, Time::midnight);
  partner->m_location.SleepTogetherInBed();
  ASSERT_TRUE(phone.IsLit());
  EXPECT_EQ(device.motion_asks, 1);
  EXPECT_TRUE(device.motion_wanted);
  partner->m_location.OffPhone();
  EXPECT_FALSE(device.motion_wanted);
  // Pressed: dark, but the wish stays through the press and the game after it, until the
  // phone hides in the morning.
  phone.Show(true);
  EXPECT_EQ(device.motion_asks, 2);
  phone.Do();
  EXPECT_FALSE(phone.IsLit());
  EXPECT_TRUE(device.motion_wanted);
  // The wish is carried over, not dropped and made again, so the count stays at 2.
  EXPECT_EQ(device.motion_asks, 2);
  phone.Show(false);
  EXPECT_FALSE(device.motion_wanted);
}

// ---- boot -------------------------------------------------------------------------------------

TEST_F(EvidenceObjectsTest, FightsBindByTheKoreanNameAndAMissingKeyStopsTheBoot) {
  auto& charger = Obj("eveningliving", "charger");
  ASSERT_NE(charger.m_fight, nullptr);
  EXPECT_EQ(charger.m_fight->m_situation, "충전기");
  // Both ticket objects run the same fight script, so two objects may share one row.
  EXPECT_EQ(Obj("eveningliving", "mticket").m_fight->m_situation, "옷주머니");
  EXPECT_EQ(charger.m_box, Touch::Box::Evidence);
  // A fight row missing: its name in the log, no fight; the press hides the object and queues
  // a step that does nothing.
  fights->m_dic.erase("키스마크");
  eng::Log::Clear();
  // A missing fight is no reason to stop: binding logs the name, sets the fight to null and
  // returns true. A null error pointer is accepted here.
  ASSERT_TRUE(Touch::Evidence::BindAll(nullptr));
  EXPECT_TRUE(eng::Log::Contains("키스마크"));
  auto& skin = Obj("eveningliving", "skin");
  EXPECT_EQ(skin.m_fight, nullptr);
  // A press without a fight must still leave the queue idle, or the game would wait for a step
  // that cannot end.
  skin.Do();
  Drain();
  EXPECT_FALSE(queue->isWait());
  // An item the ledger lacks: a clear message, and the boot stops.
  ledger->m_dic.erase("bills");
  std::string error;
  // A missing item, unlike a missing fight, fails the binding, and the message names both the
  // object and the key it wanted.
  EXPECT_FALSE(Touch::Evidence::BindAll(&error));
  EXPECT_NE(error.find("\"post\""), std::string::npos) << error;
  EXPECT_NE(error.find("\"bills\""), std::string::npos) << error;
}

TEST_F(EvidenceObjectsTest, TheEndingTakesTheHairMarkAway) {
  When(18, Time::midnight);
  Item("hair").m_state = State::get;
  auto& hair = Obj("bed", "hair");
  // The hair item is settled, so Create puts up the mark on this late day instead of the object.
  hair.Create();
  ASSERT_TRUE(hair.IsMark());
  ASSERT_TRUE(Active(hair));
  std::string json = touch->StateJson();
  EXPECT_NE(json.find("\"hair\":{\"shown\":true,\"touched\":false,\"code\":1,\"mark\":true}"),
            std::string::npos)
      << json;
  // Run directly, without the queue. Show(false) would leave a settled object's mark standing, so
  // the ending step has to take it away by other means.
  Action::Helper::EndingPlayer step;
  step.Do();
  EXPECT_FALSE(Active(hair));
}

// Goes through the real boot instead of the rooms fixture, since the fixture's own setup could
// hide a sensor request made on the way to the title.
TEST(EvidenceObjectsBoot, NoSensorWishAtBootOrTheTitle) {
  game::World world;
  eng::Harness h{game_test::GameScene()};
  ASSERT_TRUE(h.Ok()) << h.Error();
  eng::Log::SetEcho(false);
  ASSERT_TRUE(game_test::BootToTitle(h));
  eng::Log::SetEcho(true);
  EXPECT_EQ(h.Device().motion_asks, 0);
  auto* touch = Touch::Manager::Instance();
  ASSERT_NE(touch, nullptr);
  // Every evidence object was bound by the boot.
  auto* post = touch->GetAs<Touch::Evidence::Post>("morningliving", "post");
  ASSERT_NE(post, nullptr);
  // The box kind and both item pointers are filled in by binding, so their values show that it
  // took place.
  EXPECT_EQ(post->m_box, Touch::Box::Evidence);
  EXPECT_NE(post->card, nullptr);
  EXPECT_NE(post->bills, nullptr);
}

}  // namespace
