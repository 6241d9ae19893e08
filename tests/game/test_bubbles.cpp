// The talk, thought and item bubbles: placement, typing, the presses that end them, and the
// steps they release.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/text.h"
#include "engine/scene/assets.h"
#include "game/content/game_value.h"
#include "game/queue/scene_ops.h"
#include "tests/game/test_bubbles_fixture.h"

namespace {

using views_test::ViewsTest;
using Who = GameUI::BubbleTalk::Who;

const char* kTalkView = "MainGame/1/1/1/1";
const char* kThinkView = "MainGame/1/1/1/2";

size_t Chars(const std::string& s) {
  return eng::text::U16Length(s);
}

TEST_F(ViewsTest, BubbleStaysInsideTheViewWithItsPointerOnTheSpeakersSide) {
  GameUI::BubbleMid& bubble = views->m_bubbleTalk.m_talk;
  ASSERT_FLOAT_EQ(bubble.m_box_size_x_half, 2.5f);
  struct Case {
    float x, helf;
    bool left;
    float placed, pointer_x, pointer_mirror;
  } cases[] = {
      {7.5f, 8, true, 5.4f, 1.5f, 180},    // pushed in from the right: pointer right, facing left
      {7.5f, 8, false, 5.4f, 1.5f, 180},   // whatever side was asked for
      {-7.5f, 8, true, -5.4f, -1.5f, 0},   // pushed in from the left: pointer left, facing right
      {7.5f, 9, true, 6.4f, 1.5f, 180},    // a wider screen leaves more room
      {7.0f, 10, true, 7.0f, -1.5f, 180},  // inside: the side asked for
      {1.0f, 8, false, 1.0f, 1.5f, 0},
  };
  for (const Case& c : cases) {
    GameValue::Camera_Helf = c.helf;
    views->m_bubbleTalk.Talk("네", {c.x, -0.6f, 0}, Who::npc, c.left);
    eng::Vec3 at = bubble.Position();
    EXPECT_NEAR(at.x, c.placed, 1e-4) << c.x << " " << c.helf;
    EXPECT_NEAR(at.y, -0.6f, 1e-4);
    EXPECT_FLOAT_EQ(bubble.m_triangle->LocalPosition().x, c.pointer_x) << c.x << " " << c.helf;
    EXPECT_FLOAT_EQ(bubble.m_triangle->LocalEuler().y, c.pointer_mirror) << c.x << " " << c.helf;
    EXPECT_FLOAT_EQ(bubble.m_triangle->LocalEuler().z, 270);
    views->m_bubbleTalk.Off();
  }
  GameValue::Camera_Helf = 8;
  // Moving the bubble corrects it the same way.
  views->m_bubbleTalk.Talk("네", {0, -0.6f, 0}, Who::npc, true);
  views->m_bubbleTalk.Pos({-9, -0.6f, 0});
  EXPECT_NEAR(bubble.Position().x, -5.4f, 1e-4);
}

TEST_F(ViewsTest, PointerTipIsTheAnchorAndTheBoxGrowsAroundTheText) {
  GameUI::BubbleMid& bubble = views->m_bubbleTalk.m_talk;
  auto expect_closed = [&](const char* what) {
    float box_y = bubble.m_mid->Position().y, half = bubble.m_mid_rect.y * 0.5f;
    // The caps cover the box's ends: nothing of the text pokes out above or below.
    EXPECT_GE(bubble.m_top->Position().y + 0.4f, box_y + half) << what;
    EXPECT_LE(bubble.m_bot->Position().y - 0.3f, box_y - half) << what;
    EXPECT_FLOAT_EQ(bubble.m_mid->Get<eng::Image>()->size.y, bubble.m_mid_rect.y) << what;
  };
  views->m_bubbleTalk.Talk("짧은 말", {2, -0.6f, 0}, Who::player, true);
  bubble.SpeechAll();
  // The pointer, turned a quarter, reaches half its length below its centre.
  EXPECT_NEAR(bubble.m_triangle->Position().y - 0.3f, -0.6f, 1e-4);
  expect_closed("one line");
  float one_line = bubble.GapTopBot();

  views->m_bubbleTalk.Talk(
      "오늘은 정말 긴 하루였어. 회사에서 있었던 일을 하나하나 다 얘기하려면 밤을 새워야 할지도 "
      "몰라.",
      {2, -0.6f, 0}, Who::player, true);
  bubble.SpeechAll();
  expect_closed("several lines");
  EXPECT_GT(bubble.m_mid_rect.y, 0.9f);
  EXPECT_NEAR(bubble.GapTopBot() - one_line, bubble.m_mid_rect.y - 0.5f, 1e-3);
  // The anchor does not move when the bubble grows.
  EXPECT_NEAR(bubble.m_triangle->Position().y - 0.3f, -0.6f, 1e-4);
}

TEST_F(ViewsTest, ACopiedBubbleIsItsOwnSignOnAnotherLayer) {
  GameUI::BubbleMid& talk = views->m_bubbleTalk.m_talk;
  eng::Node* holder = Node("MainGame/1/1/0");
  GameUI::BubbleMid sign = talk.Clone(*holder);
  ASSERT_NE(sign.m_gameObject, nullptr);
  ASSERT_NE(sign.m_gameObject, talk.m_gameObject);
  EXPECT_EQ(sign.m_gameObject->Parent(), holder);
  sign.SetSortingLayer("character");
  const int character = h.GetScene().LayerIndex("character");
  const auto* cap = sign.m_top->Get<eng::Sprite>();
  const auto* pointer = sign.m_triangle->Get<eng::Sprite>();
  EXPECT_EQ(cap->sort.layer, character);
  EXPECT_EQ(pointer->sort.order, 0);  // the lowest piece starts the layer
  EXPECT_GT(sign.m_text->sort.order, cap->sort.order);
  EXPECT_EQ(talk.m_top->Get<eng::Sprite>()->sort.layer, h.GetScene().LayerIndex("ui"));

  // A sign sits where its person is, even at the edge, and types apart from the talk bubble.
  sign.Init_Nocorrection({7.5f, 1, 0}, "탐정 도구");
  EXPECT_NEAR(sign.Position().x, 7.5f, 1e-4);
  sign.SpeechAll();
  EXPECT_EQ(sign.ShownText(), "탐정 도구");
  EXPECT_EQ(views->m_bubbleTalk.ShownText(), "");
  // Put over a picture, the whole bubble draws just above it.
  sign.SetSortingLayer(*Node("MainGame/1/2/0/0")->Get<eng::Sprite>());
  const auto* figure = Node("MainGame/1/2/0/0")->Get<eng::Sprite>();
  EXPECT_EQ(pointer->sort.order, figure->sort.order + 1);
  EXPECT_EQ(pointer->sort.layer, figure->sort.layer);
}

// A sign fits its text: a price is a small plate, a long line wraps to a few lines no wider than
// a sign may be, and either way the pointer stands under the middle, on the person's head. The
// talk bubble it was copied from keeps its own width.
TEST_F(ViewsTest, ASignFitsItsTextWithThePointerOnTheHead) {
  eng::Node* person = Node("MainGame/1/1/0");
  std::unique_ptr<Touch::Sign> made = GameUI::SignBubble::Make(*person, nullptr, "character");
  auto* sign = dynamic_cast<GameUI::SignBubble*>(made.get());
  ASSERT_NE(sign, nullptr);
  GameUI::BubbleMid& b = sign->m_bubble;
  const eng::Vec3 head{0.4f, 2.9f, 0};
  struct Case {
    const char* text;
    float min_width, max_width;
    bool wraps;
  } cases[] = {
      {"녹음기 7000원", 1.5f, 3.2f, false},
      {"録音機 7000円", 1.5f, 3.2f, false},
      {"저… 단골이시니까 드리는 말씀인데요, 보여 드릴 게 있어요.", 2.6f, 4.6f, true},
      {"あの…常連さんだから言うんですけど、お見せしたいものがあるんです。", 2.6f, 4.6f, true},
      {"縁の揺らぐ者よ、寄っていきなされ", 2.6f, 3.8f, true},
      {"네", 1.2f, 1.2f, false},
  };
  float price_width = 0;
  for (const Case& c : cases) {
    sign->Show(c.text, head);
    ASSERT_TRUE(sign->IsShown()) << c.text;
    EXPECT_EQ(b.ShownText(), c.text);
    const float width = sign->Width();
    EXPECT_GE(width, c.min_width) << c.text;
    EXPECT_LE(width, c.max_width) << c.text;
    // The box, both caps and the text share the width, the text inside the box.
    EXPECT_FLOAT_EQ(b.m_mid->Get<eng::Image>()->size.x, width) << c.text;
    EXPECT_FLOAT_EQ(b.m_top->Get<eng::Sprite>()->DrawnSize().x, width) << c.text;
    EXPECT_FLOAT_EQ(b.m_bot->Get<eng::Sprite>()->DrawnSize().x, width) << c.text;
    EXPECT_LT(b.m_text->size.x * 0.01f, width) << c.text;
    EXPECT_EQ(b.m_text->Layout().size() > 1, c.wraps) << c.text;
    // Box and pointer centred on the head, the tip on it.
    const eng::Vec3 at = person->Position() + head;
    EXPECT_NEAR(b.m_mid->Position().x, at.x, 1e-4) << c.text;
    EXPECT_NEAR(b.m_triangle->Position().x, at.x, 1e-4) << c.text;
    EXPECT_NEAR(b.m_triangle->Position().y - 0.3f, at.y, 1e-4) << c.text;
    if (&c == &cases[0]) price_width = width;
  }
  // A long line wraps evenly, not into a full line and a stub.
  sign->Show("縁の揺らぐ者よ、寄っていきなされ", head);
  ASSERT_EQ(b.m_text->Layout().size(), 2u);
  EXPECT_NEAR(b.m_text->Layout()[0].width, b.m_text->Layout()[1].width, 1);
  // Japanese breaks only between phrases: rather than a column of six lines, a wider box.
  sign->Show("あの…常連さんだから言うんですけど、お見せしたいものがあるんです。", head);
  EXPECT_LE(b.m_text->Layout().size(), 4u);
  // Shown again shorter, it narrows again.
  sign->Show("네", head);
  EXPECT_LT(sign->Width(), price_width);
  GameUI::BubbleMid& talk = views->m_bubbleTalk.m_talk;
  views->m_bubbleTalk.Talk("네", {0, -0.6f, 0}, Who::npc, true);
  EXPECT_FLOAT_EQ(talk.m_mid->Get<eng::Image>()->size.x, 5);
  EXPECT_FLOAT_EQ(talk.m_top->Get<eng::Sprite>()->DrawnSize().x, 5);
  EXPECT_FLOAT_EQ(talk.m_triangle->LocalPosition().x, -1.5f);
}

TEST_F(ViewsTest, TalkTypesOutAndTwoPressesEndIt) {
  const std::string line = "안녕, 오늘 하루 어땠어?";
  Action::Scene::BubbleTalkPlayer(line);
  h.Frames(1);
  ASSERT_EQ(Current(), "BubbleTalk");
  auto& talk = views->m_bubbleTalk;
  ASSERT_TRUE(talk.IsShown());
  EXPECT_EQ(talk.ShownText(), "안");
  EXPECT_NEAR(talk.m_talk.Position().x, ThePlayer().PosX(), 0.2f);  // over the player, who walks
  h.Seconds(0.2f);
  size_t typed = Chars(talk.ShownText());
  EXPECT_GE(typed, 4u);
  EXPECT_LE(typed, 6u);

  // First press: the whole line at once; the hold still runs.
  ASSERT_TRUE(h.Tap(kTalkView));
  EXPECT_EQ(talk.ShownText(), line);
  h.Frames(10);
  EXPECT_TRUE(talk.IsShown());
  EXPECT_EQ(Current(), "BubbleTalk");
  // Second press: the hold ends now.
  ASSERT_TRUE(h.Tap(kTalkView));
  EXPECT_FALSE(talk.IsShown());
  EXPECT_EQ(Current(), "");
}

TEST_F(ViewsTest, OneCharacterLineIsShownThenHeldAboutASecond) {
  Action::Scene::BubbleTalkNpc("응", {3, -0.6f, 0});
  h.Frames(1);
  ASSERT_EQ(Current(), "BubbleTalk");
  EXPECT_EQ(views->m_bubbleTalk.ShownText(), "응");
  EXPECT_EQ(views->m_bubbleTalk.m_who, Who::npc);
  h.Seconds(0.9f);
  EXPECT_TRUE(views->m_bubbleTalk.IsShown());
  EXPECT_EQ(Current(), "BubbleTalk");
  h.Seconds(0.3f);
  EXPECT_FALSE(views->m_bubbleTalk.IsShown());
  EXPECT_EQ(Current(), "");
}

TEST_F(ViewsTest, FailedAndWalkingTalkEndTheirOwnWay) {
  int failed = 0, next_line = 0;
  GameUI::Hooks::Get().failTalkEnded = [&] { ++failed; };
  GameUI::Hooks::Get().movingTalkNext = [&] { ++next_line; };
  auto& talk = views->m_bubbleTalk;

  Hold("MiniGame_Fail");
  talk.FailTalk("또 실패했어…", {9, -0.6f, 0}, Who::player);
  EXPECT_FLOAT_EQ(talk.m_talk.m_triangle->LocalPosition().x, 1.5f);  // corrected at the edge
  h.Seconds(2);
  EXPECT_FALSE(talk.IsShown());
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(Current(), "");

  talk.MovingTalk("천천히 걷자.", {0, -0.6f, 0}, Who::partner, false);
  auto* area = Node(kTalkView)->Get<eng::BoxCollider>();
  EXPECT_FLOAT_EQ(area->size.x, 5);  // only the bubble: the walk goes on under it
  talk.Pos({3, -0.6f, 0});
  h.Frames(1);
  EXPECT_NEAR(area->Centre().x, 3, 1e-4);  // and it goes with the bubble
  EXPECT_GT(area->Centre().y, -0.6f);
  h.Seconds(2);
  EXPECT_TRUE(talk.IsShown());
  EXPECT_EQ(next_line, 1);
  EXPECT_EQ(failed, 1);

  // A plain line afterwards takes the whole screen again.
  talk.Talk("응.", {0, -0.6f, 0}, Who::player, true);
  EXPECT_FLOAT_EQ(area->size.x, 40);
}

TEST_F(ViewsTest, ThoughtTypesFromEmptyAndReleasesThinking) {
  const std::string thought = "음… 뭔가 이상한데?";
  Action::Scene::Think(thought);
  h.Frames(1);
  ASSERT_EQ(Current(), "Thinking");
  auto& think = views->m_think;
  ASSERT_TRUE(think.IsShown());
  EXPECT_EQ(think.ShownText(), "");
  eng::Vec3 at = think.m_pos->Position();
  EXPECT_NEAR(at.x, ThePlayer().PosX() - 0.6f, 1e-4);
  EXPECT_NEAR(at.y, GameValue::Player_Think_y, 1e-4);
  h.Seconds(0.12f);
  EXPECT_GE(Chars(think.ShownText()), 1u);
  EXPECT_LT(Chars(think.ShownText()), Chars(thought));

  ASSERT_TRUE(h.Tap(kThinkView));
  EXPECT_EQ(think.ShownText(), thought);
  EXPECT_EQ(Current(), "Thinking");
  ASSERT_TRUE(h.Tap(kThinkView));
  EXPECT_FALSE(think.IsShown());
  EXPECT_EQ(Current(), "");
}

TEST_F(ViewsTest, RemindFollowsThePlayerAndEndsTheWalkingHold) {
  auto& think = views->m_think;
  ThePlayer().m_situation.IsMoveingTalk = true;
  think.Remind("그 사람, 어디서 봤더라.", {1, 1.1f, 0});
  think.Follow(0.5f);
  EXPECT_NEAR(think.m_pos->Position().x, 1 - 0.6f + 0.5f, 1e-4);
  h.Seconds(3);
  EXPECT_FALSE(think.IsShown());
  EXPECT_FALSE(ThePlayer().m_situation.IsMoveingTalk);
  // Hidden, it no longer follows.
  think.Follow(1);
  EXPECT_NEAR(think.m_pos->Position().x, 0.9f, 1e-4);

  Hold("EndFight");
  think.Fight("참아야 해.", {0, 1.1f, 0});
  h.Seconds(3);
  EXPECT_FALSE(think.IsShown());
  EXPECT_EQ(Current(), "");
}

TEST_F(ViewsTest, ItemBubbleStandsInsideTheViewAndEitherAnswerReleasesIt) {
  std::vector<bool> shortcut;
  GameUI::Hooks::Get().storeShortcut = [&](bool on) { shortcut.push_back(on); };
  auto& item = views->m_bubbleItem;
  for (const char* answer : {"yes", "no"}) {
    shortcut.clear();
    Hold("BubbleItem");
    const std::string offer = "좋은 물건이 있는데, 한번 보겠어?";
    item.Talk(offer, {7.9f, 0.4f, 3});
    ASSERT_TRUE(item.IsShown());
    EXPECT_NEAR(item.Position().x, 8 - 2 - 0.1f, 1e-4);
    EXPECT_NEAR(item.Position().y, 0.4f, 1e-4);
    EXPECT_EQ(item.ShownText(), offer);  // the whole offer at once
    EXPECT_FLOAT_EQ(item.m_bot->LocalPosition().y, item.m_bot_half);
    EXPECT_EQ(shortcut, std::vector<bool>{true});

    std::string button =
        std::string("MainGame/1/1/1/3/0/1/") + (answer == std::string("yes") ? "0" : "1");
    auto* pressed = Node(button)->Get<eng::Sprite>();
    h.Frames(1);
    EXPECT_FALSE(pressed->Enabled()) << answer;
    ASSERT_TRUE(h.Press(button));
    EXPECT_TRUE(pressed->Enabled()) << answer;
    ASSERT_TRUE(h.Release(button));
    EXPECT_FALSE(pressed->Enabled()) << answer;
    EXPECT_FALSE(item.IsShown()) << answer;
    EXPECT_EQ(shortcut, (std::vector<bool>{true, false})) << answer;
    EXPECT_EQ(Current(), "") << answer;
  }
}

TEST_F(ViewsTest, AnOfferWrapsEvenlyInABoxThatFitsItAndStaysUnderTheTopBar) {
  auto& item = views->m_bubbleItem;
  const float bar_bottom = 3.4f;
  struct Case {
    const char* offer;
    eng::Vec3 at;
    size_t max_lines;
    float min_width, max_width;
  } cases[] = {
      // The recorder seller's offer on a sign high up by the bar: a wider box, a few lines, and
      // brought down under the bar.
      {"손님, 이거 보세요. 멀티탭 같죠? 녹음기예요. 콘센트에 꽂아만 두면 끝! 오늘만 9000원!",
       {0, 2.9f, 0}, 4, 4.5f, 7.0f},
      {"お客さん、これ見て。電源タップに見えるでしょ？実は録音機。コンセントに挿すだけ！今日だけ9000円！",
       {0, 2.9f, 0}, 4, 4.5f, 7.0f},
      // A short one low down: as wide as the answers, where it was asked.
      {"살래?", {-1, -0.5f, 0}, 1, 4.0f, 4.0f},
  };
  for (const Case& c : cases) {
    Hold("BubbleItem");
    item.Talk(c.offer, c.at);
    ASSERT_TRUE(item.IsShown()) << c.offer;
    const float width = item.m_mid_rect.x;
    EXPECT_GE(width, c.min_width) << c.offer;
    EXPECT_LE(width, c.max_width) << c.offer;
    EXPECT_FLOAT_EQ(item.m_mid->Get<eng::Image>()->size.x, width) << c.offer;
    EXPECT_FLOAT_EQ(item.m_top->Get<eng::Sprite>()->DrawnSize().x, width) << c.offer;
    EXPECT_FLOAT_EQ(item.m_bot->Get<eng::Sprite>()->DrawnSize().x, width) << c.offer;
    EXPECT_LT(item.m_text->size.x * 0.01f, width) << c.offer;
    const auto& lines = item.m_text->Layout();
    EXPECT_LE(lines.size(), c.max_lines) << c.offer;
    // Even lines: none a stub beside the widest.
    float widest = 0, narrowest = 1e9f;
    for (const eng::DrawLine& line : lines) {
      widest = std::max(widest, line.width);
      narrowest = std::min(narrowest, line.width);
    }
    if (lines.size() > 1) EXPECT_GT(narrowest, widest * 0.5f) << c.offer;
    // The cap's top edge stays under the bar; a bubble with room keeps its place.
    const eng::Sprite* cap = item.m_top->Get<eng::Sprite>();
    const float top = item.m_top->Position().y + cap->picture->size.y * (1 - cap->picture->pivot.y);
    EXPECT_LT(top, bar_bottom) << c.offer;
    if (c.at.y < 0) EXPECT_NEAR(item.Position().y, c.at.y, 1e-4) << c.offer;
    else EXPECT_NEAR(top, bar_bottom - 0.08f, 1e-3) << c.offer;
    EXPECT_NEAR(item.Position().x, c.at.x, 1e-4) << c.offer;
    item.No();
  }
}

TEST_F(ViewsTest, HighlightRaisesTheTouchedPictureAndPutsItBack) {
  auto& light = views->m_highlight;
  eng::Sprite* picture = Node("MainGame/1/2/0/0")->Get<eng::Sprite>();
  const int order = picture->sort.order;
  eng::Node* dim = Node("MainGame/1/1/2/0");
  light.Touch(nullptr, picture);
  light.On(true);
  EXPECT_TRUE(dim->ActiveSelf());
  EXPECT_EQ(picture->sort.order, 51);
  light.On(true);  // twice on still remembers the first order
  light.Off();
  EXPECT_FALSE(dim->ActiveSelf());
  EXPECT_EQ(picture->sort.order, order);
  light.On(true);
  light.On(false);
  EXPECT_FALSE(dim->ActiveSelf());
  EXPECT_EQ(picture->sort.order, order);

  // A thought never raises it.
  Action::Scene::Think("이건 뭐지?");
  h.Frames(1);
  EXPECT_FALSE(dim->ActiveSelf());
  EXPECT_EQ(picture->sort.order, order);
}

}  // namespace
