// The weekend selection: dates the player cannot pay are shut, a choice sets the day and
// releases the step, the end-game button asks first.
#include <gtest/gtest.h>

#include <string>

#include "game/queue/scene_ops.h"
#include "tests/game/test_bubbles_fixture.h"

namespace {

using views_test::ViewsTest;
using State = Player::Situation::State;
using OutDate = Player::Situation::OutDate;

const std::string kPanel = "MainGame/1/1/2/2/0";

// The cards are named by their number, and a path names before it counts.
std::string Card(int number) {
  return kPanel + "/" + std::to_string(number);
}

struct SelectDateTest : ViewsTest {
  GameUI::Select_Date& view() { return views->m_select_date; }
  int Money() { return ThePlayer().m_money.GetInt(); }
  void OpenWeekend() {
    Action::Scene::DateSelect();
    h.Frames(1);
    ASSERT_EQ(Current(), "SelectWeek");
    ASSERT_TRUE(view().IsOpen());
  }
};

TEST_F(SelectDateTest, ADateThePlayerCannotPayIsShut) {
  struct Case {
    int price, money;
    bool open;
  } cases[] = {{3000, 2999, false}, {3000, 3000, true}, {3000, 3001, true}, {0, 0, true}};
  for (const Case& c : cases) {
    ThePlayer().m_xmlData.m_date[2].money = c.price;
    view().LoadFromPlayer(ThePlayer().m_xmlData);
    ThePlayer().m_money.LoadSave(c.money);
    OpenWeekend();
    const auto& cafe = view().m_data[2];
    EXPECT_EQ(cafe.m_text->text, c.price ? "3,000" : "0");  // the price shows either way
    EXPECT_EQ(cafe.m_inactive->ActiveSelf(), !c.open) << c.price << " " << c.money;
    EXPECT_EQ(cafe.m_col->Enabled(), c.open) << c.price << " " << c.money;
    if (!c.open) {
      h.Tap(Card(2));
      EXPECT_TRUE(view().IsOpen());
      EXPECT_EQ(Money(), c.money);
      EXPECT_EQ(Current(), "SelectWeek");
    }
    view().Close();
    h.Frames(1);
    ASSERT_EQ(Current(), "");
  }
}

TEST_F(SelectDateTest, ChoosingADateChargesItSetsTheDayAndReleasesTheWeekend) {
  struct Case {
    int number;
    State state;
    OutDate date;
  } cases[] = {{0, State::DateIn, OutDate::nothing},
               {1, State::DateOut, OutDate::Park},
               {3, State::DateOut, OutDate::Res}};
  for (const Case& c : cases) {
    queue->InitInfo();
    ThePlayer().m_money.LoadSave(20000);
    OpenWeekend();
    const int price = view().m_data[c.number].m_money;
    EXPECT_EQ(price, ThePlayer().m_xmlData.m_date[c.number].money);
    ASSERT_TRUE(h.Tap(Card(c.number)));
    EXPECT_FALSE(view().IsOpen()) << c.number;
    EXPECT_EQ(Money(), 20000 - price) << c.number;
    EXPECT_EQ(ThePlayer().m_situation.m_eState, c.state) << c.number;
    EXPECT_EQ(ThePlayer().m_situation.m_eDate, c.date) << c.number;
    EXPECT_NE(Current(), "SelectWeek") << c.number;
  }
}

TEST_F(SelectDateTest, StayingAloneSetsTheDayWithoutCharging) {
  for (auto [number, state] : {std::pair{0, State::AloneIn}, std::pair{1, State::AloneOut}}) {
    queue->InitInfo();
    OpenWeekend();
    const int money = Money();
    const std::string button = kPanel + "/5/" + std::to_string(number);
    // Its label dims while held.
    eng::Label* label = Node(button + "/0")->Get<eng::Label>();
    const float alpha = label->color.a;
    ASSERT_TRUE(h.Press(button));
    EXPECT_FLOAT_EQ(label->color.a, alpha - 0.5f);
    ASSERT_TRUE(h.Release(button));
    EXPECT_FLOAT_EQ(label->color.a, alpha);
    EXPECT_FALSE(view().IsOpen());
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(ThePlayer().m_situation.m_eState, state);
    EXPECT_EQ(views->m_select_alone.select_number, number);
    EXPECT_NE(Current(), "SelectWeek");
  }
}

TEST_F(SelectDateTest, EndingAsksFirstAndYesQueuesTheEndingBehindTheMorning) {
  OpenWeekend();
  queue->Add(std::make_unique<views_test::Waiting>("Morning"));
  eng::Node* ending = Node(kPanel + "/6");
  eng::Node* ask = Node(kPanel + "/7");
  ending->SetActive(true);  // shown once the endings are in the game
  h.Frames(1);
  EXPECT_FALSE(ask->ActiveSelf());
  ASSERT_TRUE(h.Tap(kPanel + "/6"));
  EXPECT_TRUE(ask->ActiveSelf());
  // The question covers the cards: a press there is taken by it.
  h.Tap(Card(1));
  EXPECT_TRUE(view().IsOpen());
  ASSERT_TRUE(h.Tap(kPanel + "/7/2"));
  EXPECT_FALSE(ask->ActiveSelf());
  EXPECT_TRUE(view().IsOpen());
  EXPECT_EQ(Current(), "SelectWeek");

  ASSERT_TRUE(h.Tap(kPanel + "/6"));
  ASSERT_TRUE(h.Tap(kPanel + "/7/1"));
  EXPECT_FALSE(view().IsOpen());
  h.Frames(1);
  // The player wakes first; the ending waits behind the morning.
  EXPECT_EQ(Current(), "Morning");
  EXPECT_EQ(queue->QueuedCount(), 1u);
  // Opening the view again hides a question left open.
  ask->SetActive(true);
  view().Open();
  EXPECT_FALSE(ask->ActiveSelf());
}

}  // namespace
