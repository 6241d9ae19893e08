// The view manager's wiring and published state, and the information message.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/node.h"
#include "engine/scene/script.h"
#include "game/content/manager.h"
#include "game/core/world.h"
#include "game/queue/scene_ops.h"
#include "game/views/top_bar.h"
#include "tests/game/test_bubbles_fixture.h"

namespace {

using views_test::ViewsTest;

// Checks the view manager through its slots, its published state string and the views it opens.
// The fixture tests start from the booted scene with an empty step queue, then either call a view
// directly or queue a step and let frames run it. State is read back from StateJson, the queue's
// current step or the nodes themselves. One test instead connects separate managers to hand-built
// node trees, to show that calls on views without their nodes do nothing.
TEST_F(ViewsTest, EverySlotIsWiredToItsNodeAndTheLaterViewsAreEmptyPlaceholders) {
  using M = GameUI::Manager;
  struct Slot {
    M::View slot;
    const char* name;
  } slots[] = {{M::kHighlight, "highlight"},     {M::kSelectDate, "selectdate"},
               {M::kSelectAlone, "selectalone"}, {M::kInfoMessage, "infomessage"},
               {M::kLawyer, "lawyer"},           {M::kRevenge, "revenge"}};
  for (auto& s : slots) {
    // ASSERT rather than EXPECT, because the next line dereferences the node.
    ASSERT_NE(views->ViewNode(s.slot), nullptr) << s.name;
    EXPECT_EQ(views->ViewNode(s.slot)->Name(), s.name);
  }
  EXPECT_EQ(views->OverlayNode(M::kBubbleItem)->Name(), "bubbleitem");
  EXPECT_EQ(views->m_top, GameUI::Top::Manager::Instance());
  EXPECT_EQ(views->m_bubbleTalk.m_gameObject, Node("MainGame/1/1/1/1"));
  EXPECT_EQ(views->m_infoMessage.m_gameObject, Node("MainGame/1/1/2/13"));
  // Nothing shows until a step opens it; the weekend's end-game button is part of its view.
  EXPECT_EQ(views->StateJson(), R"({"views":[],"bubble":{"kind":null,"speaker":null,"text":""}})");
  // ActiveSelf reads the node's own flag, so it can be true while the view list above is empty.
  EXPECT_TRUE(Node("MainGame/1/1/2/2/0/6")->ActiveSelf());
}

TEST(ViewManager, MissingNodesLeaveViewsThatDoNothing) {
  game::World world;
  // A UI root whose groups hold only empty placeholders, and one with no groups at all.
  eng::Node placeholders("ui");
  // The groups stand in the real scene's order, where the bubbles lie under child 1 of
  // MainGame/1/1 and the information message under child 2.
  placeholders.AddChild("free");
  eng::Node* overlay = placeholders.AddChild("overlay");
  eng::Node* group = placeholders.AddChild("views");
  for (int i = 0; i < 5; ++i) overlay->AddChild(std::string("o").append(std::to_string(i)));
  for (int i = 0; i < 22; ++i) group->AddChild(std::string("v").append(std::to_string(i)));
  eng::Node bare("ui");
  for (eng::Node* root : {&placeholders, &bare}) {
    // A fresh manager for each root, so nothing connected in the first pass carries into the
    // second.
    GameUI::Manager views;
    views.Connect(*root);
    views.m_bubbleTalk.Talk("말", {7.5f, 0, 0}, GameUI::BubbleTalk::Who::player, true);
    views.m_bubbleTalk.Follow();
    views.m_bubbleTalk.m_talk.SpeechAll();
    views.m_think.Thinking("생각", {0, 1, 0});
    views.m_think.Speech();
    views.m_bubbleItem.Talk("물건", {0, 0, 0});
    views.m_bubbleItem.Yes();
    views.m_highlight.On(true);
    views.m_highlight.Off();
    views.m_select_date.Open();
    views.m_select_date.Pay(9);
    views.m_select_date.Close();
    views.m_infoMessage.Open("알림");
    views.m_infoMessage.Close();
    EXPECT_FALSE(views.m_bubbleTalk.IsShown());
    EXPECT_FALSE(views.m_select_date.CanSelect(0));
    // With 22 placeholders the last slot lands on index 21; with no groups there is no node to
    // return.
    EXPECT_EQ(views.ViewNode(GameUI::Manager::kRevenge),
              root == &bare ? nullptr : group->Child(21));
    // The first 12 characters are exactly the empty view list; the bubble part after them is not
    // compared.
    EXPECT_EQ(views.StateJson().substr(0, 12), R"({"views":[],)");
  }
}

TEST_F(ViewsTest, StateNamesTheOpenViewsAndTheBubble) {
  // No frame runs before the state is read, so the thought is open with nothing typed yet.
  views->m_think.Thinking("흠", {0, 1.1f, 0});
  EXPECT_EQ(views->StateJson(),
            R"({"views":["think"],"bubble":{"kind":"think","speaker":"player","text":""}})");
  views->m_think.Off();
  // The quotes in the line must come out escaped in the JSON.
  views->m_bubbleTalk.Talk("\"그래\"", {0, -0.6f, 0}, GameUI::BubbleTalk::Who::partner, false);
  // The state carries the text typed so far, so the line is completed first.
  views->m_bubbleTalk.m_talk.SpeechAll();
  // Opened directly, not through the queue, so it is listed beside the talk bubble.
  views->m_infoMessage.Open("알림");
  EXPECT_EQ(views->StateJson(),
            R"({"views":["bubbletalk","infomessage"],)"
            R"("bubble":{"kind":"talk","speaker":"partner","text":"\"그래\""}})");
}

TEST_F(ViewsTest, InfoMessageShowsItsTextAndAPressReleasesIt) {
  const std::string text = TextData::Manager::Instance().Code("message_laskweekend");
  ASSERT_FALSE(text.empty());
  Action::Scene::OpenInfoMessage(text);
  // Queued behind the message, to prove that the press lets the queue move on.
  Action::Scene::Think("그래도 해야지.");
  h.Frames(1);
  ASSERT_EQ(Current(), "InfoMessage");
  EXPECT_TRUE(views->m_infoMessage.IsOpen());
  EXPECT_EQ(views->m_infoMessage.Text(), text);
  h.Seconds(2);
  EXPECT_EQ(Current(), "InfoMessage");  // no time limit: it waits for the player
  ASSERT_TRUE(h.Tap("MainGame/1/1/2/13"));
  EXPECT_FALSE(views->m_infoMessage.IsOpen());
  // The queue goes on to the next step.
  h.Frames(1);
  EXPECT_EQ(Current(), "Thinking");
}

TEST_F(ViewsTest, PlayFlashesACopyOfItsTemplateForASecond) {
  eng::Node* host = Node("MainGame/1/1/0");
  eng::Node* templ = host->AddChild("template");
  // The template is inactive, yet its copy at child 1 must be active.
  templ->SetActive(false);
  host->AddComponent(eng::ScriptRegistry::Global().Create("s_ui_play"));
  host->SendMessage("uiInfo", templ);
  ASSERT_EQ(host->ChildCount(), 2);
  EXPECT_TRUE(host->Child(1)->ActiveSelf());
  // 0.9 s and then 1.1 s in total bracket the one-second life; only the template is left.
  h.Seconds(0.9f);
  EXPECT_EQ(host->ChildCount(), 2);
  h.Seconds(0.2f);
  EXPECT_EQ(host->ChildCount(), 1);
}

}  // namespace
