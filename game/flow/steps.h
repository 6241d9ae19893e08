// The step kinds of a day: each kind is its own class, named by its `kName` from `Action::Kind`;
// its view releases it by that name.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "game/queue/step.h"

namespace Action::Helper {

// The pattern most steps here follow: Do opens a view and sets isWait, which holds the queue until
// the view releases the step. When the view is absent Do logs the kind and leaves isWait unset, so
// the queue is not stuck.
class InfoMessage : public Step<InfoMessage> {
 public:
  static constexpr const char* kName = Kind::InfoMessage;
  void Do() override;

  std::string text;
};

class OpenStore : public Step<OpenStore> {
 public:
  static constexpr const char* kName = Kind::OpenStore;
  void Do() override;
};

class Config : public Step<Config> {
 public:
  static constexpr const char* kName = Kind::Config;
  void Do() override;
};

class SaveUI : public Step<SaveUI> {
 public:
  static constexpr const char* kName = Kind::SaveUI;
  void Do() override;
};

class LoadUI : public Step<LoadUI> {
 public:
  static constexpr const char* kName = Kind::LoadUI;
  void Do() override;
};

class Explain : public Step<Explain> {
 public:
  static constexpr const char* kName = Kind::Explain;
  void Do() override;

  bool m_isFromMenu = false;
};

class CutInPopup : public Step<CutInPopup> {
 public:
  static constexpr const char* kName = Kind::CutInPopup;
  void Do() override;

  // Not owned. Null is treated like a missing view: the step is skipped.
  Touch::Betray::Base* m_betray = nullptr;
};

// The fortune teller's shop (its touchable handed to the shop beforehand); the action is in
// popup_steps.cpp with the other popups of play.
class FortuneTellerPopup : public Step<FortuneTellerPopup> {
 public:
  // This name is also the key under which Do lowers the music.
  static constexpr const char* kName = Kind::FortuneTellerPopup;
  void Do() override;
};

// The revenge question, asked from the voodoo doll's icon once the whole statement is written.
class Revenge : public Step<Revenge> {
 public:
  static constexpr const char* kName = Kind::Revenge;
  void Do() override;
};

// The lawyer's office opens the lawyer view.
class LawyerPopup : public Step<LawyerPopup> {
 public:
  static constexpr const char* kName = Kind::LawyerPopup;
  void Do() override;
};

// ---- The investigation's views (their actions in investigation_steps.cpp).

// The found-item box: the item's icon flies to the top bar, then its box opens.
class EvidenceInfoBox : public Step<EvidenceInfoBox> {
 public:
  static constexpr const char* kName = Kind::EvidenceInfoBox;
  void Do() override;

  // When this is null or the box is absent, Do still calls ShowCount on the evidence ledger before
  // it skips, because no icon will arrive to move the count.
  GameData::Evidence::Data* m_data = nullptr;
};

// The game-info view, on its evidence page or its statement page.
class GameInfo : public Step<GameInfo> {
 public:
  static constexpr const char* kName = Kind::GameInfo;
  void Do() override;

  bool m_isEvidence = true;
};

// A line of the sworn statement written: the recollection's popup.
class RecollectPopup : public Step<RecollectPopup> {
 public:
  static constexpr const char* kName = Kind::RecollectPopup;
  void Do() override;

  // Must be set, or Do skips the popup; m_text is passed to it as it is.
  GameData::Recollect::Data* m_data = nullptr;
  std::string m_text;
};

// A remembered conversation replayed.
class RecollectionTalk : public Step<RecollectionTalk> {
 public:
  static constexpr const char* kName = Kind::RecollectionTalk;
  void Do() override;

  GameData::Recollect::Talk* m_talk = nullptr;
};

// The list of conversations that can be replayed.
class RecollectionTalkList : public Step<RecollectionTalkList> {
 public:
  static constexpr const char* kName = Kind::RecollectionTalkList;
  void Do() override;
};

class ItemInstall : public Step<ItemInstall> {
 public:
  static constexpr const char* kName = Kind::ItemInstall;
  void Do() override;

  Touch::Data* m_data = nullptr;
};

class BubbleItem : public Step<BubbleItem> {
 public:
  static constexpr const char* kName = Kind::BubbleItem;
  void Do() override;

  // The person making the offer, not owned. Do checks it and the item bubble before it calls
  // SignOff, so a skipped step leaves the sign as it was.
  Touch::NPC::Base* m_select = nullptr;
};

// Needs the player as well as the views, since the thought is placed at the player's ThinkPos,
// read when Do runs.
class Thinking : public Step<Thinking> {
 public:
  static constexpr const char* kName = Kind::Thinking;
  void Do() override;

  std::string m_thinking;
  bool m_isHightLight = false;
};

// Passes the text to the player's situation and never sets isWait, so it does not hold the queue.
class Remind : public Step<Remind> {
 public:
  static constexpr const char* kName = Kind::Remind;
  void Do() override;

  std::string m_thinks;
};

class BubbleTalk : public Step<BubbleTalk> {
 public:
  static constexpr const char* kName = Kind::BubbleTalk;
  void Do() override;

  // Do casts this straight to GameUI::BubbleTalk::Who, so the numbers of the two enums must stay
  // equal. Only partner and player turn a figure to the front.
  enum class Who { nothing = 0, player = 1, partner = 2, npc = 3 };
  std::string m_talk;
  eng::Vec3 m_pos;
  Who m_who = Who::nothing;
};

// Picks the talk when Do runs, not when it is queued: DateOut with the player's current date if
// IsDateOut says so, DateIn otherwise.
class MovingTalkInDate : public Step<MovingTalkInDate> {
 public:
  static constexpr const char* kName = Kind::MovingTalkInDate;
  void Do() override;
};

class DontMoveSec : public Step<DontMoveSec> {
 public:
  static constexpr const char* kName = Kind::DontMoveSec;
  void Do() override;

  float second = 0;
  // Do moves this into the queue's DontMoveUpdate, so it is empty once Do has run.
  std::unique_ptr<iData> data;
};

class StartTutorial : public Step<StartTutorial> {
 public:
  static constexpr const char* kName = Kind::StartTutorial;
  void Do() override;
};

class WaitTutorial : public Step<WaitTutorial> {
 public:
  static constexpr const char* kName = Kind::WaitTutorial;
  void Do() override;
};

// First of three linked steps: it shows the desk and the manager and hides the player, then queues
// a wait of 1 that carries Working. Working hides the desk, turns the day to evening and queues a
// second wait that carries WorkingEnd.
class WorkingStart : public Step<WorkingStart> {
 public:
  static constexpr const char* kName = Kind::WorkingStart;
  void Do() override;
};

class Working : public Step<Working> {
 public:
  static constexpr const char* kName = Kind::Working;
  void Do() override;
};

// Undoes what WorkingStart set up: the player is drawn again and the desk and manager are hidden.
class WorkingEnd : public Step<WorkingEnd> {
 public:
  static constexpr const char* kName = Kind::WorkingEnd;
  void Do() override;
};

class SelectWeek : public Step<SelectWeek> {
 public:
  static constexpr const char* kName = Kind::SelectWeek;
  void Do() override;
};

// Starts the chain OutDateStart, OutDate, OutDateEnd. The evening is set before OutDate is queued,
// and OutDate only adds the wait of WaitTime_Date that carries OutDateEnd.
class OutDateStart : public Step<OutDateStart> {
 public:
  static constexpr const char* kName = Kind::OutDateStart;
  void Do() override;
};

class OutDate : public Step<OutDate> {
 public:
  static constexpr const char* kName = Kind::OutDate;
  void Do() override;
};

// Looks up the date's touchable under "street" by the player's DatePlace. If none is found its End
// is skipped, but DateAffection is still applied.
class OutDateEnd : public Step<OutDateEnd> {
 public:
  static constexpr const char* kName = Kind::OutDateEnd;
  void Do() override;
};

// The same three-step chain for a date at home: the player's figure is hidden while the sofa shows
// the couple, and InDateEnd brings it back.
class InDateStart : public Step<InDateStart> {
 public:
  static constexpr const char* kName = Kind::InDateStart;
  void Do() override;
};

class InDate : public Step<InDate> {
 public:
  static constexpr const char* kName = Kind::InDate;
  void Do() override;
};

// Affection comes from entry 0 of the player's m_date, where OutDateEnd leaves the amount to
// DateAffection.
class InDateEnd : public Step<InDateEnd> {
 public:
  static constexpr const char* kName = Kind::InDateEnd;
  void Do() override;
};

// Applies the affection for talking even when the partner has no row to say. With a row it queues
// two bubbles at the seats plus the parent node's position: a seat at x 2 under a parent at x 10
// gives 12.
class DateTalking : public Step<DateTalking> {
 public:
  static constexpr const char* kName = Kind::DateTalking;
  void Do() override;

  Touch::Date::Base* m_date = nullptr;
};

class StartSleep : public Step<StartSleep> {
 public:
  static constexpr const char* kName = Kind::StartSleep;
  void Do() override;
};

// Lowers the music under the key "sleep". EndSleep must raise it with the same key, so the two
// strings have to change together.
class Sleep : public Step<Sleep> {
 public:
  static constexpr const char* kName = Kind::Sleep;
  void Do() override;
};

class EndSleep : public Step<EndSleep> {
 public:
  static constexpr const char* kName = Kind::EndSleep;
  void Do() override;
};

// Queues WakeUp before the getting-up animation starts; waiting on that animation is what keeps
// WakeUp behind it. Without the "self" touchable there is no wait.
class Morning : public Step<Morning> {
 public:
  static constexpr const char* kName = Kind::Morning;
  void Do() override;
};

// Does nothing at the weekend. On other days the night's cost is taken off by negating it: a
// m_night_affection of 5 is applied as -5.
class WakeUp : public Step<WakeUp> {
 public:
  static constexpr const char* kName = Kind::WakeUp;
  void Do() override;
};

class EndingScene : public Step<EndingScene> {
 public:
  static constexpr const char* kName = Kind::EndingScene;
  void Do() override;

  std::string name;
};

// Needs both the time flow and the bed's node, whose x is the walk's target; without either it
// ends at once and nothing moves.
class EndingPartner : public Step<EndingPartner> {
 public:
  static constexpr const char* kName = Kind::EndingPartner;
  void Do() override;
};

class EndingPlayer : public Step<EndingPlayer> {
 public:
  static constexpr const char* kName = Kind::EndingPlayer;
  void Do() override;
};

// ---- Fights (their actions in fight_steps.cpp).

class StartFight : public Step<StartFight> {
 public:
  static constexpr const char* kName = Kind::StartFight;
  void Do() override;

  GameData::Fight::Data* manager = nullptr;
  // StartFight::Do stores this and m_touch in the fight manager, and EndFight::Do reads them back
  // and clears them. Both objects must therefore outlive the whole fight, not just this step.
  GameData::Evidence::Data* m_evidence = nullptr;
  Touch::Data* m_touch = nullptr;
};

// Must run while the fight view is open, so after StartFight and before EndFight; otherwise the
// line is logged and skipped.
class FightTalk : public Step<FightTalk> {
 public:
  static constexpr const char* kName = Kind::FightTalk;
  void Do() override;

  std::string m_talk;
  bool isPlayer = false;
};

class FightSelect : public Step<FightSelect> {
 public:
  static constexpr const char* kName = Kind::FightSelect;
  void Do() override;

  GameData::Fight::PartnerTalk* m_action = nullptr;
};

// Acts on m_current_select, which StartFight resets to -1. With 1 an item still in state none is
// gained; with 0 it is failed after the closing line; with -1 the line is shown and the item is
// left alone.
class EndFight : public Step<EndFight> {
 public:
  static constexpr const char* kName = Kind::EndFight;
  void Do() override;

  std::string talk;
};

// ---- Minigames (their actions in minigame_steps.cpp).

class MiniGameNumber : public Step<MiniGameNumber> {
 public:
  static constexpr const char* kName = Kind::MiniGameNumber;
  void Do() override;

  // Passed to the game unchecked, so a null here does not skip the step.
  Touch::Data* m_touch = nullptr;
};

class MiniGameDontmove : public Step<MiniGameDontmove> {
 public:
  static constexpr const char* kName = Kind::MiniGameDontmove;
  void Do() override;

  GameData::Evidence::Data* m_evidence = nullptr;
};

class MiniGameSalary : public Step<MiniGameSalary> {
 public:
  static constexpr const char* kName = Kind::MiniGameSalary;
  void Do() override;
};

// Needs only its own panel, where the other three games also require the manager's m_host.
class MiniGameVoodooDoll : public Step<MiniGameVoodooDoll> {
 public:
  static constexpr const char* kName = Kind::MiniGameVoodooDoll;
  void Do() override;
};

class MiniGame_Fail : public Step<MiniGame_Fail> {
 public:
  static constexpr const char* kName = Kind::MiniGame_Fail;
  void Do() override;

  // Spoken from the partner's bubble. Without the partner or the views it is not shown, and Do
  // calls failTalkEnded itself so that the teardown still happens.
  std::string m_text;
};

}  // namespace Action::Helper
