// Touchables on the game's own scene: the press rules, periods and restoring, the registry, and
// the day's objects (bed, walls, date tables, the partner's figure, the player in bed).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/touch/cursor.h"
#include "game/touch/day_objects.h"
#include "game/touch/evidence_objects.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"
#include "game/views/widgets.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"
#include "tests/game/rooms_fixture.h"

namespace {

// A step that holds the queue until released by its kind name.
struct Morning : Action::Step<Morning> {
  static constexpr const char* kName = Action::Kind::Morning;
  // The step sets its own wait flag and nothing in it ever clears that, so the queue stays busy
  // until something outside releases the Morning kind, as the end of getting up does in the bed
  // tests.
  void Do() override { isWait = true; }
};

// Fixture for the touchables in the built rooms. Tests lay out a place with Lay, press a node
// found through Path, then read the outcome from the cursor with Mark and from the flags on the
// touchable and its save element.
struct TouchTest : game_test::RoomsTest {
  void SetUp() override {
    // The log is cleared after the rooms are built, so a test that searches for an error sees what
    // was logged from here on, not messages from the setup.
    SetUpRooms();
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }
  // Runs the place's first-time initialisation before handing it back, so a test that calls this
  // twice for one place lays it out again from the start.
  Place::Data& Lay(const char* place) {
    Place::Data* p = places->Get(place);
    p->Init_First();
    return *p;
  }
  std::string Path(const std::string& place, const std::string& name) {
    return "MainGame/1/0/" + place + "/" + name;
  }
  // The touch marker's animation and text after the last press.
  std::string Mark() {
    // The result joins the cursor's current animation and its label, so a press accepted on the
    // shirt reads "o:셔츠", while refusals begin with "x:" or "t:". Both parts are checked in one
    // comparison.
    eng::Node* cursor = Root().FindPath("MainGame/1/3/cursor");
    auto* label = cursor->Child(0)->Get<eng::Label>();
    return cursor->Get<eng::Animator>()->Current() + ":" + label->text;
  }
  std::string Code(const char* key) { return TextData::Manager::Instance().Code(key); }
  // The update is what makes the added step current and runs its Do. Adding alone would leave it
  // queued without the wait flag set.
  void Hold() {
    queue->Add(std::make_unique<Morning>());
    queue->Update();
  }
};

// ---- pressing ---------------------------------------------------------------------------------

TEST_F(TouchTest, PressIsRefusedByTheQueueTheTimeAndTheSituation) {
  struct Case {
    const char* what;
    std::function<void(TouchTest&)> set;
    std::string mark;  // "<animation>:<code text key>"
  };
  // One row per reason for refusal. The mark is a two-character animation prefix followed by a
  // text key: "x:touch_wait" splits into "x:" and "touch_wait", and the key is then looked up, so
  // the expectation follows the text table and not a fixed wording.
  const std::vector<Case> cases = {
      {"busy queue", [](TouchTest& t) { t.Hold(); }, "x:touch_wait"},
      {"midnight",
       [](TouchTest& t) { t.flow->m_situation.m_eState = TimeFlow::Situation::State::midnight; },
       "x:touch_midnight"},
      {"home date", [](TouchTest& t) { t.player->m_situation.DateIn(); }, "x:touch_date"},
      {"outing", [](TouchTest& t) { t.player->m_situation.DatePark(); }, "x:touch_date"},
      {"at work", [](TouchTest& t) { t.player->m_situation.Work(); }, "t:literal_not_now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the queue, the time and the player's situation are put back
    // to an idle morning alone at home first. Without this the step held by the first case would
    // still block the queue in the later ones.
    queue->InitInfo();
    flow->m_situation.m_eState = TimeFlow::Situation::State::morning;
    player->m_situation.AloneIn();
    Lay("bed");
    // The obstacle is set after the room is laid out, so the layout itself runs under ordinary
    // conditions and the refusal can be put down to the press.
    c.set(*this);
    ASSERT_TRUE(h.Press(Path("bed", "mcloth")));
    h.Release(Path("bed", "mcloth"));
    std::string key = c.mark.substr(2);
    std::string want = c.mark.substr(0, 2) + Code(key.c_str());
    EXPECT_EQ(Mark(), want);
    // A refused press must not use up the period's touch: neither the live flag nor the saved one
    // may be set, or the object would answer "not now" once the obstacle is gone.
    Touch::Data* cloth = touch->Get("bed", "mcloth");
    EXPECT_FALSE(cloth->m_isTouched);
    EXPECT_FALSE(cloth->m_save->m_isTouch);
  }
}

TEST_F(TouchTest, OncePerPeriodThenNotNowUntilTheNextPeriod) {
  player->m_situation.AloneIn();
  Place::Data& bed = Lay("bed");
  Touch::Data* cloth = touch->Get("bed", "mcloth");
  ASSERT_TRUE(h.Tap(Path("bed", "mcloth")));
  EXPECT_EQ(Mark(), "o:셔츠");
  EXPECT_TRUE(cloth->m_isTouched);
  EXPECT_TRUE(cloth->m_save->m_isTouch);
  // The exported state has to agree with the flags just checked. The expected fragment shows the
  // shirt as visible, touched and with display code 1.
  EXPECT_NE(touch->StateJson().find("\"mcloth\":{\"shown\":true,\"touched\":true,\"code\":1}"),
            std::string::npos);

  ASSERT_TRUE(h.Tap(Path("bed", "mcloth")));
  EXPECT_EQ(Mark(), "t:" + Code("literal_not_now"));

  bed.CreateTouchs();  // evening, morning or a fresh lay-out
  EXPECT_FALSE(cloth->m_isTouched);
  EXPECT_FALSE(cloth->m_save->m_isTouch);
  ASSERT_TRUE(h.Tap(Path("bed", "mcloth")));
  EXPECT_EQ(Mark(), "o:셔츠");
}

TEST_F(TouchTest, HighlightTargetsOnlyThinkingAndEvidenceKinds) {
  std::vector<std::pair<Touch::Data*, eng::Sprite*>> calls;
  Touch::Hooks::Get().highlight = [&](Touch::Data* d, eng::Sprite* s) { calls.push_back({d, s}); };
  player->m_situation.AloneIn();
  Lay("bed");
  Touch::Data* cloth = touch->Get("bed", "mcloth");
  ASSERT_TRUE(h.Tap(Path("bed", "mcloth")));
  // The first tap has already used this period's touch. Clearing the live flag by hand lets the
  // second tap through without laying the room out again, which keeps the same touchable in play
  // for the comparison below.
  cloth->m_isTouched = false;
  cloth->m_box = Touch::Box::Evidence;  // as an evidence object would be
  ASSERT_TRUE(h.Tap(Path("bed", "mcloth")));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, nullptr);  // a plain thing clears the target
  EXPECT_EQ(calls[1].first, cloth);
  EXPECT_EQ(calls[1].second, cloth->gameObject()->Get<eng::Sprite>());
}

// ---- the registry -----------------------------------------------------------------------------

TEST_F(TouchTest, EveryFixedKeyExistsWithTheClassItsNameSelects) {
  // Place and name together form the key, since names repeat: "partner" appears under four places,
  // and "wall_l" and "wall_r" under two each.
  const std::vector<std::pair<const char*, const char*>> keys = {{"bed", "bed"},
                                                                 {"bed", "self"},
                                                                 {"bed", "tbag"},
                                                                 {"bed", "recorder"},
                                                                 {"bed", "hair"},
                                                                 {"bed", "phone"},
                                                                 {"bed", "partner"},
                                                                 {"bed", "mcloth"},
                                                                 {"bed", "wcloth"},
                                                                 {"inwork", "work"},
                                                                 {"inwork", "work_wall"},
                                                                 {"inwork", "work_l"},
                                                                 {"inwork", "work_r"},
                                                                 {"inwork", "wall_l"},
                                                                 {"inwork", "wall_r"},
                                                                 {"inwork", "manager"},
                                                                 {"inwork", "t_mer"},
                                                                 {"street", "res"},
                                                                 {"street", "park"},
                                                                 {"street", "cafe"},
                                                                 {"street", "wall_l"},
                                                                 {"street", "wall_r"},
                                                                 {"weekliving", "sofa"},
                                                                 {"weekliving", "handprint"},
                                                                 {"weekliving", "partner"},
                                                                 {"eveningliving", "wallin"},
                                                                 {"eveningliving", "partner"},
                                                                 {"eveningliving", "bag"},
                                                                 {"eveningliving", "consent"},
                                                                 {"eveningliving", "charger"},
                                                                 {"eveningliving", "trashcan"},
                                                                 {"eveningliving", "computer"},
                                                                 {"eveningliving", "mticket"},
                                                                 {"eveningliving", "wticket"},
                                                                 {"eveningliving", "handprint_r"},
                                                                 {"eveningliving", "skin"},
                                                                 {"morningliving", "post"},
                                                                 {"morningliving", "wallout"},
                                                                 {"morningliving", "partner"},
                                                                 {"startbed", "tutorial"}};
  for (auto [place, name] : keys) {
    SCOPED_TRACE(std::string(place) + "/" + name);
    Touch::Data* t = touch->Get(place, name);
    ASSERT_NE(t, nullptr);
    // A registered touchable also needs a collider and the s_touch component on the same node.
    // Checking these here catches a registry entry whose scene node is incomplete.
    eng::Collider* box = t->gameObject()->Get<eng::Collider>();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(t->gameObject()->Get<s_touch>(), nullptr);
  }
  EXPECT_FALSE(eng::Log::Contains("[Error]"));
  EXPECT_NE(touch->GetAs<Touch::Date::Base>("street", "park"), nullptr);
  EXPECT_NE(touch->GetAs<Touch::WorkWall>("inwork", "work_wall"), nullptr);
  EXPECT_NE(touch->GetAs<Touch::PartnerDummy>("bed", "partner"), nullptr);
  EXPECT_NE(touch->GetAs<Touch::Thinking::Consent>("eveningliving", "consent"), nullptr);
  // typeid on the dereferenced pointer gives the object's real class, so this demands exactly
  // Phone. A class derived from it would fail here even though it could be used as one.
  EXPECT_EQ(typeid(*touch->Get("bed", "phone")), typeid(Touch::Evidence::Phone));
  // The people have their own kinds.
  EXPECT_EQ(typeid(*touch->Get("inwork", "manager")), typeid(Touch::NPC::Senior));
  EXPECT_EQ(typeid(*touch->Get("inwork", "t_mer")), typeid(Touch::NPC::TrackerMer));
  // The count matches the four "partner" rows in the table above: bed, weekliving, eveningliving
  // and morningliving. Adding a partner figure to another place means changing both.
  EXPECT_EQ(touch->m_infos.m_dic.at("partner").m_list.size(), 4u);
  EXPECT_EQ(touch->m_event.m_date.size(), 4u);
}

TEST_F(TouchTest, DuplicateNamesKeepTheFirstAndUnknownNamesAreNoTouchables) {
  // These nodes live outside the scene, under a parent that merely carries the place's name. That
  // is enough for Add to see a key clash, because the place is taken from the parent and the name
  // from the node.
  eng::Node place("weekliving");
  eng::Node* again = place.AddChild("handprint");
  eng::Node* lamp = place.AddChild("lamp");
  Touch::Data* first = touch->Get("weekliving", "handprint");
  size_t count = touch->m_datas.size();
  // On a clash Add returns the touchable that was there first and logs an error, and the count
  // below stays the same. The existing object also keeps its own scene node and is not moved to
  // the new one.
  EXPECT_EQ(touch->Add(*again), first);
  EXPECT_TRUE(eng::Log::Contains("[Error]Touch.Data Add weekliving handprint"));
  EXPECT_EQ(first->gameObject(), Root().FindPath(Path("weekliving", "handprint")));
  // An unknown name is turned down with null and leaves the registry as it was, so callers have to
  // be ready for a null result from Add as well as from Get.
  EXPECT_EQ(touch->Add(*lamp), nullptr);
  EXPECT_EQ(touch->m_datas.size(), count);
  EXPECT_EQ(touch->Get("weekliving", "lamp"), nullptr);
  EXPECT_EQ(touch->Get("nowhere", "bed"), nullptr);
  EXPECT_TRUE(eng::Log::Contains("[Error]Touch.Manager Get nowhere bed"));
  // Each touchable's record element went to its place's element in the save.
  EXPECT_EQ(places->Get("weekliving")->m_save->m_touch.size(), touch->Touchs("weekliving").size());
}

TEST_F(TouchTest, LoadedGameRestoresTouchedFlagsAndDisplayCodes) {
  Place::Data& bed = Lay("bed");
  player->m_situation.AloneIn();
  Touch::Data* cloth = touch->Get("bed", "mcloth");
  Touch::Data* hair = touch->Get("bed", "hair");
  // What the record's copy by name leaves in the elements.
  cloth->m_save->m_isTouch = true;
  cloth->m_save->m_isShow = 1;
  hair->m_save->m_isShow = 0;
  touch->Get("bed", "bed")->m_save->m_isShow = 3;
  // The live flag is forced to the opposite of the record, so the true value seen after
  // LoadSaveTouchs must have come from the save element.
  cloth->m_isTouched = false;
  bed.LoadSaveTouchs();
  EXPECT_TRUE(cloth->m_isTouched);
  EXPECT_TRUE(cloth->IsShown());
  EXPECT_FALSE(hair->IsShown());
  eng::Node* bedNode = touch->Get("bed", "bed")->gameObject();
  // The display code is more than a yes or no for the bed. The 3 stored above selects the pose
  // with both in bed, while for the hair 0 means hidden and for the shirt 1 means shown.
  EXPECT_EQ(bedNode->Get<eng::Animator>()->Current(), "both");
  ASSERT_TRUE(h.Tap(Path("bed", "mcloth")));
  EXPECT_EQ(Mark(), "t:" + Code("literal_not_now"));
}

// ---- the bed and the player in it -------------------------------------------------------------

TEST_F(TouchTest, BedPosesStoreTheirCodesAndComeBackFromThem) {
  Lay("bed");
  auto* bed = touch->GetAs<Touch::Bed>("bed", "bed");
  ASSERT_NE(bed, nullptr);
  eng::Sprite* picture = bed->gameObject()->Get<eng::Sprite>();
  // The position in this list is the pose's code: 0 idle, 1 right, 2 left, 3 both. The loop uses
  // the index both as the expected code and as the stored value, so the order must not change.
  const std::vector<std::pair<std::function<void()>, std::string>> poses = {
      {[&] { bed->Idle(); }, "bed_i"},
      {[&] { bed->Right(); }, "bed_r"},
      {[&] { bed->Left(); }, "bed_l"},
      {[&] { bed->Both(); }, "bed_both"}};
  for (int code = 0; code < 4; ++code) {
    SCOPED_TRACE(code);
    poses[code].first();
    h.Frames(1);
    EXPECT_EQ(bed->Code(), code);
    EXPECT_EQ(picture->picture->name, poses[code].second);
    // Going back to idle in between makes the restore prove itself. For code 2 the picture goes
    // from "bed_l" to idle and must return to "bed_l" through the stored element alone.
    bed->Idle();
    h.Frames(1);
    Save::TouchElem stored("bed");
    stored.m_isShow = code;
    bed->Show(stored);
    h.Frames(1);
    EXPECT_EQ(picture->picture->name, poses[code].second);
  }
  // A new period leaves the pose alone; the partner's location reaches the bed through its seam.
  bed->Left();
  // Create and Show(false) would reset or hide other touchables, but the bed must keep the pose it
  // has, here code 2 from Left.
  bed->Create();
  bed->Show(false);
  EXPECT_EQ(bed->Code(), 2);
  partner->m_location.SleepAloneInBed();
  EXPECT_EQ(bed->Code(), 1);
  partner->m_location.SleepTogetherInBed();
  EXPECT_EQ(bed->Code(), 3);
}

TEST_F(TouchTest, GettingUpHidesSelfIdlesTheBedAndReleasesMorning) {
  Lay("bed");
  auto* self = touch->GetAs<Touch::Self>("bed", "self");
  auto* bed = touch->GetAs<Touch::Bed>("bed", "bed");
  bed->Both();
  queue->Add(std::make_unique<Morning>());
  queue->Update();
  // Confirms that the queue really is held before the animation starts. Otherwise the final check
  // that it is free would pass without anything having been released.
  ASSERT_TRUE(queue->isWait());
  self->Show(true);
  // While the player lies in bed, the thought position follows the bed figure, 2.6 units above its
  // node.
  EXPECT_FLOAT_EQ(player->ThinkPos().y, self->gameObject()->Position().y + 2.6f);
  self->PlayOut();
  // The two waits bracket the end of the animation: still shown after 1.0 second, gone after 1.4
  // in total. A change to the clip's length outside that range breaks this test.
  h.Seconds(1.0f);
  EXPECT_TRUE(self->IsShown());  // still getting up
  h.Seconds(0.4f);
  EXPECT_FALSE(self->IsShown());
  EXPECT_EQ(bed->Code(), 0);
  EXPECT_FALSE(queue->isWait());
}

TEST_F(TouchTest, GameStartShowsTheFiguresOfThePlayersSex) {
  player->isMan = false;
  // The sex is set first because InitInfo reads it when choosing the figures. Changing it
  // afterwards would leave the earlier choice in place until the next call.
  touch->InitInfo();
  auto* self = touch->GetAs<Touch::Self>("bed", "self");
  auto* work = touch->GetAs<Touch::Work>("inwork", "work");
  auto* park = touch->GetAs<Touch::Date::Base>("street", "park");
  EXPECT_FALSE(self->m_man->ActiveSelf());
  EXPECT_TRUE(self->m_woman->ActiveSelf());
  // The animator pointer has to follow the chosen figure, or later animations would play on the
  // hidden one.
  EXPECT_EQ(self->m_ani, self->m_woman->Get<eng::Animator>());
  EXPECT_TRUE(work->m_woman->ActiveSelf());
  EXPECT_FALSE(work->m_man->ActiveSelf());
  EXPECT_EQ(park->m_select, &park->m_woman);
  EXPECT_FALSE(park->m_man.m_gameObject->ActiveSelf());
  EXPECT_EQ(touch->m_event.m_self, self);
}

// ---- date tables ------------------------------------------------------------------------------

TEST_F(TouchTest, DateTableIsTouchableOnlyOnADateAfterThePartnerSat) {
  Lay("weekliving");
  auto* sofa = touch->GetAs<Touch::Date::Base>("weekliving", "sofa");
  sofa->InitInfo(true);
  struct Case {
    const char* what;
    std::function<void()> seat;
    bool onDate, touched, want;
  };
  // Touching needs three things at once: both seated, a date in progress and no talk yet this
  // period. The last three rows share the same seating and vary the other two conditions, so each
  // of those is shown to matter.
  const std::vector<Case> cases = {
      {"empty", [&] { sofa->End(); }, true, false, false},
      {"player only", [&] { sofa->SitPlayer(); }, true, false, false},
      {"both seated", [&] { sofa->SitPartner(); }, true, false, true},
      {"both, not a date", [&] { sofa->SitPartner(); }, false, false, false},
      {"both, already talked", [&] { sofa->SitPartner(); }, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.seat();
    if (c.onDate)
      player->m_situation.DateIn();
    else
      player->m_situation.AloneIn();
    // Set after the seating and the situation, so neither of those calls can overwrite the value
    // the case asks for.
    sofa->m_isTouched = c.touched;
    EXPECT_EQ(sofa->IsTouch(), c.want);
  }
  // Seating is stored, and the talk goes through the queue.
  sofa->SitPlayer();
  // The stored code counts who has sat down: 0 after End, 1 with the player alone, 2 once the
  // partner has joined.
  EXPECT_EQ(sofa->Code(), 1);
  EXPECT_TRUE(sofa->m_select->m_right->ActiveSelf());
  EXPECT_FALSE(sofa->m_select->m_left->ActiveSelf());
  sofa->SitPartner();
  EXPECT_EQ(sofa->Code(), 2);
  EXPECT_TRUE(sofa->m_select->m_left->ActiveSelf());
  EXPECT_TRUE(sofa->m_exmark->GetNode().ActiveSelf());
  // The last row of the table left the sofa marked as touched, which would refuse the tap below.
  // The queue is emptied as well, so a step found afterwards comes from this tap.
  sofa->m_isTouched = false;
  player->m_situation.DateIn();
  queue->InitInfo();
  ASSERT_TRUE(h.Tap(Path("weekliving", "sofa")));
  EXPECT_FALSE(sofa->m_exmark->GetNode().ActiveSelf());
  // The talk may still be waiting in the queue or may already have become the current step, so
  // both are added up. Either one proves that the tap started it.
  ASSERT_NE(queue->QueuedCount() + (queue->Current() ? 1 : 0), 0u);
  EXPECT_EQ(Mark(), "o:소파");
  EXPECT_EQ(sofa->m_box, Touch::Box::Talking);
  // The seats are relative to the place: the sofa's "right" is the player's seat at +0.7.
  EXPECT_NEAR(sofa->m_right.x, 0.7f, 1e-4);
  EXPECT_NEAR(sofa->m_left.x, -0.7f, 1e-4);
}

TEST_F(TouchTest, DateTableRestoresItsSeatingAndEndsOutsideTheEvening) {
  Lay("street");
  auto* cafe = touch->GetAs<Touch::Date::Base>("street", "cafe");
  cafe->InitInfo(true);
  Save::TouchElem stored("cafe");
  // Code 2 stands for both seated, so restoring it must bring back the partner on the left as well
  // as make the table visible.
  stored.m_isShow = 2;
  cafe->Show(stored);
  EXPECT_TRUE(cafe->IsShown());
  EXPECT_TRUE(cafe->m_man.m_left->ActiveSelf());
  EXPECT_EQ(cafe->Code(), 2);
  flow->m_situation.m_eState = TimeFlow::Situation::State::evening;
  cafe->Create();
  EXPECT_EQ(cafe->Code(), 2);  // the evening keeps a date going
  flow->m_situation.m_eState = TimeFlow::Situation::State::morning;
  // The same call that kept the seating in the evening now ends the date, because the time is read
  // when Create runs. The code drops from 2 to 0 and the table is hidden.
  cafe->Create();
  EXPECT_EQ(cafe->Code(), 0);
  EXPECT_FALSE(cafe->IsShown());
}

// ---- walls --------------------------------------------------------------------------------------

TEST_F(TouchTest, WallsShowByPeriodAndSlide) {
  struct Case {
    const char* place;
    const char* name;
    TimeFlow::Situation::State time;
    int before, after;
  };
  using S = TimeFlow::Situation::State;
  // Before and after are display codes. The work wall's two evening rows start from 0 and from 1
  // and both stay put, which is what tells "left alone" apart from "always hidden" or "always
  // shown".
  const std::vector<Case> cases = {
      {"eveningliving", "wallin", S::morning, 0, 1},  {"eveningliving", "wallin", S::evening, 0, 1},
      {"morningliving", "wallout", S::morning, 1, 0}, {"inwork", "work_wall", S::morning, 0, 1},
      {"inwork", "work_wall", S::evening, 0, 0},  // left as it was
      {"inwork", "work_wall", S::evening, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.time)));
    auto* wall = touch->GetAs<Touch::Wall>(c.place, c.name);
    ASSERT_NE(wall, nullptr);
    flow->m_situation.m_eState = c.time;
    wall->Show(c.before == 1);
    wall->Create();
    EXPECT_EQ(wall->Code(), c.after);
  }

  flow->m_situation.m_eState = S::morning;
  Lay("eveningliving");
  auto* wall = touch->GetAs<Touch::Wall>("eveningliving", "wallin");
  EXPECT_TRUE(wall->IsShown());
  // The code drops to 0 at once while the node stays active for the slide. After 0.25 seconds it
  // is still there, after 0.65 it is closed, so use the code and not the node's state to ask
  // whether the wall is meant to be shown.
  wall->DisAppear();
  EXPECT_EQ(wall->Code(), 0);
  h.Seconds(0.25f);
  EXPECT_TRUE(wall->gameObject()->ActiveSelf());  // still sliding away
  h.Seconds(0.4f);
  EXPECT_FALSE(wall->gameObject()->ActiveSelf());  // closed by its animation's end
  wall->Appear();
  EXPECT_EQ(wall->Code(), 1);
  h.Seconds(0.6f);
  EXPECT_TRUE(wall->IsShown());
  wall->Show(false);
  h.Frames(1);
  EXPECT_FALSE(wall->IsShown());
  // A hidden wall must also stop taking presses, so its collider is switched off along with the
  // picture.
  EXPECT_FALSE(wall->gameObject()->Get<eng::Collider>()->Enabled());
}

// ---- the partner's figure ---------------------------------------------------------------------

struct PartnerDummyTest : TouchTest {
  Touch::PartnerDummy* dummy = nullptr;
  void SetUp() override {
    TouchTest::SetUp();
    // The partner's heart row (the walking figure's child 0): five hearts and the black one.
    eng::Node* figure = Root().FindPath("MainGame/1/2/1/0");
    eng::Node* gauge = figure->Child(0);
    // The row is built only when the scene's figure lacks one with at least six children. It is
    // moved to index 0 because the gauge is looked up as the first child.
    if (!gauge || gauge->ChildCount() < 6) {
      gauge = figure->AddChild("hearts");
      gauge->SetSiblingIndex(0);
      for (int i = 0; i < 6; ++i) {
        eng::Node* heart = gauge->AddChild(i < 5 ? "heart" : "black");
        heart->Add<eng::Sprite>();
      }
    }
    partner->Connect(*Root().FindPath("MainGame/1/2/1"));
    dummy = touch->GetAs<Touch::PartnerDummy>("eveningliving", "partner");
    game::WireSeams();  // the hearts, the fight and the date spot are reached through the seams
    dummy->InitData();
    flow->m_situation.m_eState = TimeFlow::Situation::State::evening;
    player->m_situation.AloneIn();
    // The evening and the player's being alone are set before the layout, so the room is laid out
    // for that situation and the partner's figure starts from it.
    Lay("eveningliving");
  }
  // Gives six flags, the five hearts from left to right and then the black one, so a whole gauge
  // can be compared with one expected list.
  std::vector<bool> Hearts() {
    std::vector<bool> on;
    for (eng::Node* n : dummy->m_heart.m_image) on.push_back(n->ActiveSelf());
    on.push_back(dummy->m_heart.m_black->ActiveSelf());
    return on;
  }
};

TEST_F(PartnerDummyTest, HeartCopyShowsTheAffectionLevel) {
  ASSERT_NE(dummy->m_heart.m_gameObject, nullptr);
  EXPECT_EQ(dummy->m_heart.m_gameObject->Parent(), dummy->gameObject());
  ASSERT_EQ(dummy->m_heart.m_image.size(), 5u);
  // Level 0 shows the black heart alone. Above that, the tested levels light one heart more than
  // their number: level 1 lights two and level 4 all five.
  const std::vector<std::pair<int, std::vector<bool>>> levels = {
      {0, {false, false, false, false, false, true}},
      {1, {true, true, false, false, false, false}},
      {4, {true, true, true, true, true, false}}};
  for (auto& [level, want] : levels) {
    SCOPED_TRACE(level);
    player->m_heart.m_affection_div = level;
    dummy->Show(true);
    EXPECT_EQ(Hearts(), want);
  }
  // The loop ended on level 4 with five hearts lit, so falling back to the black one shows that
  // the passed level is used without another Show.
  dummy->HeartOpen(0);  // the partner's own gauge passes its level on
  EXPECT_EQ(Hearts(), levels[0].second);
}

TEST_F(PartnerDummyTest, OnAFightDayOnlyTheAfterFightThought) {
  player->m_heart.m_affection = 50;
  player->m_situation.m_efight = Player::Situation::FightState::day;
  dummy->Show(true);
  EXPECT_FALSE(dummy->m_talk->ActiveSelf());
  ASSERT_TRUE(h.Tap(Path("eveningliving", "partner")));
  // An ordinary talk would raise the 50 to 51. On a fight day it must stay unchanged, and a single
  // step is queued for the thought.
  EXPECT_EQ(player->m_heart.m_affection, 50);
  ASSERT_EQ(queue->QueuedCount(), 1u);
  queue->Update();  // with no thought view in this scene the step reports itself and ends
  EXPECT_TRUE(eng::Log::Contains("[Action] Thinking"));
  EXPECT_FALSE(eng::Log::Contains("[Action] BubbleTalk"));
}

TEST_F(PartnerDummyTest, SmallTalkRaisesAffectionAndTakesTheTalkMark) {
  player->m_heart.m_affection = 50;
  dummy->Show(true);
  EXPECT_TRUE(dummy->m_talk->ActiveSelf());  // a weekday without a fight
  ASSERT_TRUE(h.Tap(Path("eveningliving", "partner")));
  EXPECT_EQ(player->m_heart.m_affection, 51);
  EXPECT_FALSE(dummy->m_talk->ActiveSelf());
  EXPECT_EQ(Mark(), "o:배우자");
  // Restored as touched, the mark stays down; on a weekend it never shows.
  Save::TouchElem stored("partner");
  stored.m_isShow = 1;
  stored.m_isTouch = true;
  dummy->Show(stored);
  EXPECT_FALSE(dummy->m_talk->ActiveSelf());
  flow->m_situation.m_isWeekend = true;
  dummy->Show(true);
  EXPECT_FALSE(dummy->m_talk->ActiveSelf());
  // Never on a date.
  dummy->m_isTouched = false;
  player->m_situation.DateIn();
  EXPECT_FALSE(dummy->IsTouch());
}

TEST_F(TouchTest, PartnerDummiesRegisterWithThePartnersLocation) {
  auto& loc = partner->m_location;
  EXPECT_EQ(loc.m_moring, touch->GetAs<Touch::PartnerDummy>("morningliving", "partner"));
  EXPECT_EQ(loc.m_evening, touch->GetAs<Touch::PartnerDummy>("eveningliving", "partner"));
  EXPECT_EQ(loc.m_weekend, touch->GetAs<Touch::PartnerDummy>("weekliving", "partner"));
  EXPECT_EQ(loc.m_bed, touch->GetAs<Touch::PartnerDummy>("bed", "partner"));
}

// ---- thinking objects and events --------------------------------------------------------------

TEST_F(TouchTest, ThinkingObjectsWithoutTheirItemsStayHiddenAndDoNothing) {
  player->m_situation.AloneIn();
  flow->m_situation.m_eState = TimeFlow::Situation::State::evening;
  Lay("eveningliving");
  for (const char* name : {"bag", "consent"}) {
    SCOPED_TRACE(name);
    Touch::Data* t = touch->Get("eveningliving", name);
    EXPECT_FALSE(t->IsShown());
    // Do is called directly, past the checks a press goes through, so the object itself has to
    // notice that its items are absent and queue nothing.
    t->Do();
    EXPECT_EQ(queue->QueuedCount(), 0u);
  }
  EXPECT_EQ(touch->Get("eveningliving", "bag")->m_box, Touch::Box::Thinking);
  EXPECT_EQ(touch->Get("eveningliving", "consent")->m_box, Touch::Box::Nothing);
}

struct FakeBetray : Touch::Role::Betray {
  FakeBetray(std::string name, bool shows) : name(std::move(name)), shows(shows) {}
  const std::string& BeName() const override { return name; }
  void InitInfo(bool) override {}
  void Date() override {
    ++dates;
    shown = shows;
  }
  bool IsShown() const override { return shown; }
  void Hide() override { shown = false, ++hides; }
  std::string name;
  bool shows, shown = false;
  int dates = 0, hides = 0;
};

TEST(TouchEvent, DateBetrayShowsAtMostOneSceneCafeFirst) {
  Touch::Event event;
  event.DateBetray();  // both slots empty: nothing happens
  event.OpenMerhcant();
  EXPECT_EQ(event.Get_Lawyer(), -1);

  FakeBetray res("res", true), cafe("cafe", true), other("bar", true);
  // Slots are given by name, so a role called "bar" finds none and both stay empty. It is added
  // first to show this before the real ones fill them.
  event.AddBetray(other);
  EXPECT_EQ(event.m_betray[0], nullptr);
  EXPECT_EQ(event.m_betray[1], nullptr);
  event.AddBetray(res);
  event.AddBetray(cafe);
  // The café is asked first although it was added second. Since it shows itself, the restaurant is
  // never asked, which leaves its date count at 0, and it is hidden once.
  event.DateBetray();
  EXPECT_TRUE(cafe.shown);
  EXPECT_FALSE(res.shown);
  EXPECT_EQ(res.dates, 0);
  EXPECT_EQ(res.hides, 1);

  cafe.shows = false;
  // Now the café is asked but does not appear, so the turn passes to the restaurant, whose date
  // count goes from 0 to 1.
  event.DateBetray();
  EXPECT_FALSE(cafe.shown);
  EXPECT_EQ(res.dates, 1);
  EXPECT_TRUE(res.shown);
}

}  // namespace

namespace {

TEST_F(TouchTest, StartBedScriptsHideTheMainObjectAndPlaceTheirOwn) {
  eng::Node* startbed = Root().FindPath("MainGame/1/0/startbed");
  eng::Node* main = startbed->AddChild("main");
  // Starts away from the target so that the move to (0, 1) checked below must come from the
  // script.
  main->SetLocalPosition({5, 5, 0});
  main->AddComponent(eng::ScriptRegistry::Global().Create("s_ingame_startbed_main"));
  eng::Node* other = Root().FindPath("MainGame/1/0")->AddChild("scene");
  // Kept inactive until its m_main has been assigned, so that the script has its target by the
  // time the node is switched on.
  other->SetActive(false);
  auto* hider = static_cast<s_ingame_startbed*>(
      other->AddComponent(eng::ScriptRegistry::Global().Create("s_ingame_startbed")));
  hider->m_main = main;
  startbed->SetActive(true);
  h.Frames(1);
  EXPECT_NEAR(main->Position().x, 0, 1e-5);
  EXPECT_NEAR(main->Position().y, 1, 1e-5);
  EXPECT_TRUE(main->ActiveSelf());
  other->SetActive(true);
  h.Frames(1);
  EXPECT_FALSE(main->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(PartnerDummyTest, AFightSilencesTheFiguresAndArrivingSeatsThePlayer) {
  dummy->Show(true);
  ASSERT_TRUE(dummy->m_talk->ActiveSelf());
  // The mark was up a moment ago, so its disappearance comes from the fight itself, without
  // another Show or a new layout of the room.
  player->m_situation.Fight();
  EXPECT_FALSE(dummy->m_talk->ActiveSelf());

  auto* res = touch->GetAs<Touch::Date::Base>("street", "res");
  // Empties the table first, so the code 1 seen after DateSetting means that the player was seated
  // by arriving and not left there from before.
  res->End();
  player->m_situation.DateRes();
  player->DateSetting();
  EXPECT_EQ(res->Code(), 1);
  EXPECT_TRUE(res->IsShown());
}

}  // namespace
