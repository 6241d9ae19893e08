// The single holder of the in-game views: wires each to its node and gives one place to reach them.
#pragma once

#include <array>
#include <string>

#include "game/core/world.h"
#include "game/views/bubbles.h"
#include "game/views/cutin.h"
#include "game/views/evidence_box.h"
#include "game/views/fight.h"
#include "game/views/gameinfo.h"
#include "game/views/info_message.h"
#include "game/views/popups.h"
#include "game/views/select_date.h"

namespace eng {
class Node;
}
namespace GameUI::Top {
class Manager;
}

namespace GameUI {

class Manager : public game::Single<Manager> {
 public:
  // The overlay group's and the view group's slots, in scene order.
  enum Overlay { kTop = 0, kBubbleTalk, kThink, kBubbleItem, kClosingCircle, kOverlayCount };
  enum View {
    kHighlight = 0,
    kEvidenceInfoBox,
    kSelectDate,
    kDevelop,
    kGameInfo,
    kSelectAlone,
    kFortuneTeller,
    kNpcText,
    kCutInPopup,
    kConfig,
    kMiniGame,
    kLawyer,
    kFight,
    kInfoMessage,
    kRecollectTalk,
    kRecollectList,
    kRecollectPopup,
    kItemInstall,
    kExplain,
    kEndingInfo,
    kTutorial,
    kRevenge,
    kViewCount
  };

  // `ui` is the in-game UI root: child 1 the overlay group, child 2 the view group.
  void Connect(eng::Node& ui);
  // The node of a slot; null when the scene has none there.
  eng::Node* OverlayNode(Overlay slot) const { return m_overlay[slot]; }
  eng::Node* ViewNode(View slot) const { return m_views[slot]; }

  // {"views":[open views],"bubble":{"kind":…,"speaker":…,"text":…}} for tests and the harness.
  std::string StateJson() const;
  std::string ViewsJson() const;   // names of the open views and bubbles
  std::string BubbleJson() const;  // the bubble being shown: kind, speaker, text so far

  // What the pieces below ask of the views (through their Hooks).
  void Highlight(Touch::Data* data, eng::Sprite* sprite) { m_highlight.Touch(data, sprite); }
  void FightThought(const std::string& text, eng::Vec3 at) { m_think.Fight(text, at); }
  void RemindThought(const std::string& text, eng::Vec3 at) { m_think.Remind(text, at); }
  void ThoughtFollow(float d) { m_think.Follow(d); }
  // A walking talk's line over its speaker; the partner's bubble points from the left.
  void WalkingTalk(const std::string& text, eng::Vec3 pos, bool isPlayer) {
    m_bubbleTalk.MovingTalk(
        text, pos, isPlayer ? BubbleTalk::Who::player : BubbleTalk::Who::partner, !isPlayer);
  }
  void TalkOff() { m_bubbleTalk.Off(); }
  void TalkAt(eng::Vec3 pos) { m_bubbleTalk.Pos(pos); }
  void TalkFollow() { m_bubbleTalk.Follow(); }

  GameUI::Top::Manager* m_top = nullptr;
  BubbleTalk m_bubbleTalk;
  Think m_think;
  BubbleItem m_bubbleItem;
  HighLight m_highlight;
  Select_Date m_select_date;
  Select_Alone m_select_alone;
  InfoMessage m_infoMessage;
  // The popups of play: the shop, the install flight, the revenge question.
  FortuneTeller m_fortuneTeller;
  ItemInstall m_itemInstall;
  Revenge m_revenge;
  // The fight view (connected in its own boot stage, which checks its tree).
  Fight::Main m_fight;
  // The betrayal cut-in (view slot 8).
  CutInPopup m_cutinPopup;
  // The found-item box (view slot 1) and the game-info view (slot 4).
  EvidenceInfoBox m_evidenceInfoBox;
  GameInfo::Manager m_gameInfo;
  // At boot, once the ledger's icon sets hold their marks: the views' item grids.
  void CreateDatas();
  // New game and load: the game-info marks and the top bar's count.
  void InitInfo();

 private:
  std::array<eng::Node*, kOverlayCount> m_overlay{};
  std::array<eng::Node*, kViewCount> m_views{};
};

}  // namespace GameUI
