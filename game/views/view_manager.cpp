/*
 * Wires the in-game views to their scene nodes and reports as JSON which of them are showing.
 * Connect fills two slot tables from the children of the UI root and passes the nodes it finds to
 * the view objects. The reports take names from the same tables and ask the view objects whether
 * they are open, so before Connect has run the list of views is empty. InitInfo resets what a
 * newly started or loaded game must not inherit.
 */
#include "game/views/view_manager.h"

#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "game/views/lawyer.h"
#include "game/views/recollect_popup.h"
#include "game/views/top_bar.h"

namespace GameUI {

void Manager::Connect(eng::Node& ui) {
  eng::Node* overlay = ui.Child(1);
  eng::Node* views = ui.Child(2);
  // The slot enums double as child indexes, so their order must match the scene: kGameInfo is 4
  // and takes child 4 of the view group. A missing group leaves all its slots null, and the
  // connects below then skip them.
  for (int i = 0; i < kOverlayCount; ++i) m_overlay[i] = overlay ? overlay->Child(i) : nullptr;
  for (int i = 0; i < kViewCount; ++i) m_views[i] = views ? views->Child(i) : nullptr;

  // The top bar is wired at boot with the managers it feeds; connect it only when nobody did.
  m_top = Top::Manager::Instance();
  // With neither an existing bar nor a node to build one on, m_top stays null, so code that uses
  // it has to check.
  if (!m_top && m_overlay[kTop]) {
    m_top = &Top::Manager::CreateInstance();
    m_top->Connect(*m_overlay[kTop]);
  }
  if (eng::Node* n = m_overlay[kBubbleTalk]) m_bubbleTalk.Connect(*n);
  if (eng::Node* n = m_overlay[kThink]) m_think.Connect(*n);
  if (eng::Node* n = m_overlay[kBubbleItem]) m_bubbleItem.Connect(*n);
  if (eng::Node* n = m_views[kHighlight]) m_highlight.Connect(*n);
  if (eng::Node* n = m_views[kSelectDate]) m_select_date.Connect(*n);
  if (eng::Node* n = m_views[kSelectAlone]) m_select_alone.Connect(*n);
  if (eng::Node* n = m_views[kInfoMessage]) m_infoMessage.Connect(*n);
  // The betrayal cut-in.
  if (eng::Node* n = m_views[kCutInPopup]) m_cutinPopup.Connect(*n);
  if (eng::Node* n = m_views[kFortuneTeller]) m_fortuneTeller.Connect(*n);
  if (eng::Node* n = m_views[kItemInstall]) m_itemInstall.Connect(*n);
  if (eng::Node* n = m_views[kRevenge]) m_revenge.Connect(*n);
  // The found-item box and the game-info view.
  if (eng::Node* n = m_views[kEvidenceInfoBox]) m_evidenceInfoBox.Connect(*n);
  if (eng::Node* n = m_views[kGameInfo]) m_gameInfo.Connect(*n);
}

void Manager::CreateDatas() {
  m_gameInfo.CreateDatas();
}

void Manager::InitInfo() {
  // A game started or loaded over an open box or view: both put away (the queue was emptied).
  m_evidenceInfoBox.Hide();
  m_gameInfo.Hide();
  m_gameInfo.InitInfo();
}

std::string Manager::StateJson() const {
  return "{\"views\":" + ViewsJson() + ",\"bubble\":" + BubbleJson() + "}";
}

std::string Manager::ViewsJson() const {
  using eng::text::JsonQuote;
  std::string open;
  // A slot without a node is left out even if its view says it is open, since the name comes from
  // the node. The comma goes in before every entry but the first, which keeps the array valid when
  // nothing or only one view is open.
  auto add = [&](eng::Node* n, bool shown) {
    if (!n || !shown) return;
    if (!open.empty()) open += ",";
    open += JsonQuote(n->Name());
  };
  add(m_overlay[kBubbleTalk], m_bubbleTalk.IsShown());
  add(m_overlay[kThink], m_think.IsShown());
  add(m_overlay[kBubbleItem], m_bubbleItem.IsShown());
  add(m_views[kHighlight], m_highlight.IsOn());
  add(m_views[kSelectDate], m_select_date.IsOpen());
  add(m_views[kInfoMessage], m_infoMessage.IsOpen());
  add(m_views[kFight], m_fight.IsOpen());
  add(m_views[kCutInPopup], m_cutinPopup.IsOpen());
  add(m_views[kFortuneTeller], m_fortuneTeller.IsOpen());
  add(m_views[kItemInstall], m_itemInstall.IsOpen());
  add(m_views[kRevenge], m_revenge.IsOpen());
  add(m_views[kEvidenceInfoBox], m_evidenceInfoBox.IsOpen());
  add(m_views[kGameInfo], m_gameInfo.IsOpen());
  // The lawyer view (its own single, wired in its boot stage).
  if (const Lawyer* lawyer = Lawyer::Instance()) add(m_views[kLawyer], lawyer->IsOpen());
  if (const RecollectPopup* popup = RecollectPopup::Instance())
    add(m_views[kRecollectPopup], popup->IsOpen());
  return "[" + open + "]";
}

// At most one bubble is reported, the talk before the thought before the item. The kind and
// speaker strings carry their own quotes so that the bare null can stand in the same place; the
// text is quoted once at the end. With no bubble showing, kind and speaker are null and the text
// is empty.
std::string Manager::BubbleJson() const {
  using eng::text::JsonQuote;

  std::string kind = "null", speaker = "null", text;
  if (m_bubbleTalk.IsShown()) {
    kind = "\"talk\"";
    switch (m_bubbleTalk.m_who) {
      case BubbleTalk::Who::player:
        speaker = "\"player\"";
        break;
      case BubbleTalk::Who::partner:
        speaker = "\"partner\"";
        break;
      case BubbleTalk::Who::npc:
        speaker = "\"npc\"";
        break;
      default:
        break;
    }
    text = m_bubbleTalk.ShownText();
  } else if (m_think.IsShown()) {
    kind = "\"think\"";
    speaker = "\"player\"";
    text = m_think.ShownText();
  } else if (m_bubbleItem.IsShown()) {
    kind = "\"item\"";
    speaker = "\"npc\"";
    text = m_bubbleItem.ShownText();
  }
  return "{\"kind\":" + kind + ",\"speaker\":" + speaker + ",\"text\":" + JsonQuote(text) + "}";
}

}  // namespace GameUI
