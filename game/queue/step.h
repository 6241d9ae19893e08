// A step: one scripted action of the game, run by the step queue. Each kind is a class deriving
// from `Step<T>`; its kind name is the class's `kName`, and views release a waiting step by it.
#pragma once

// What steps carry pointers to (the step kinds and the queue operations name them, the layers
// above define them).
namespace Touch {
class Data;
namespace Date {
class Base;
}
namespace NPC {
class Base;
}
namespace Betray {
class Base;
}
}  // namespace Touch
namespace GameData {
namespace Evidence {
class Data;
}
namespace Fight {
class Data;
class PartnerTalk;
}  // namespace Fight
namespace Recollect {
class Data;
class Talk;
}  // namespace Recollect
}  // namespace GameData

namespace Action {

class iData {
 public:
  virtual ~iData() = default;
  // Runs the step; sets isWait when it must hold the queue until released.
  virtual void Do() = 0;
  virtual const char* KindName() const = 0;

  bool isWait = false;
};

// The base of every step kind: `T` names itself with `static constexpr const char* kName`, which
// must be the class's own simple name (a search for the name then finds the class).
template <class T>
class Step : public iData {
 public:
  const char* KindName() const final { return T::kName; }
};

// The kind names, kept here, below the step kinds, so that the views and panels that release a
// waiting step can name it without reaching up to the step kinds' layer. Each kind's class uses
// its name as its `kName`.
namespace Kind {
// Views and popups of play.
inline constexpr const char InfoMessage[] = "InfoMessage";
inline constexpr const char OpenStore[] = "OpenStore";
inline constexpr const char Config[] = "Config";
inline constexpr const char SaveUI[] = "SaveUI";
inline constexpr const char LoadUI[] = "LoadUI";
inline constexpr const char Explain[] = "Explain";
inline constexpr const char CutInPopup[] = "CutInPopup";
inline constexpr const char FortuneTellerPopup[] = "FortuneTellerPopup";
inline constexpr const char Revenge[] = "Revenge";
inline constexpr const char LawyerPopup[] = "LawyerPopup";
inline constexpr const char EvidenceInfoBox[] = "EvidenceInfoBox";
inline constexpr const char GameInfo[] = "GameInfo";
inline constexpr const char RecollectPopup[] = "RecollectPopup";
inline constexpr const char RecollectionTalk[] = "RecollectionTalk";
inline constexpr const char RecollectionTalkList[] = "RecollectionTalkList";
inline constexpr const char ItemInstall[] = "ItemInstall";
inline constexpr const char BubbleItem[] = "BubbleItem";
// Talk and thought.
inline constexpr const char Thinking[] = "Thinking";
inline constexpr const char Remind[] = "Remind";
inline constexpr const char BubbleTalk[] = "BubbleTalk";
inline constexpr const char MovingTalkInDate[] = "MovingTalkInDate";
inline constexpr const char DontMoveSec[] = "DontMoveSec";
// The day's sequences.
inline constexpr const char StartTutorial[] = "StartTutorial";
inline constexpr const char WaitTutorial[] = "WaitTutorial";
inline constexpr const char WorkingStart[] = "WorkingStart";
inline constexpr const char Working[] = "Working";
inline constexpr const char WorkingEnd[] = "WorkingEnd";
inline constexpr const char SelectWeek[] = "SelectWeek";
inline constexpr const char OutDateStart[] = "OutDateStart";
inline constexpr const char OutDate[] = "OutDate";
inline constexpr const char OutDateEnd[] = "OutDateEnd";
inline constexpr const char InDateStart[] = "InDateStart";
inline constexpr const char InDate[] = "InDate";
inline constexpr const char InDateEnd[] = "InDateEnd";
inline constexpr const char DateTalking[] = "DateTalking";
inline constexpr const char StartSleep[] = "StartSleep";
inline constexpr const char Sleep[] = "Sleep";
inline constexpr const char EndSleep[] = "EndSleep";
inline constexpr const char Morning[] = "Morning";
inline constexpr const char WakeUp[] = "WakeUp";
// Endings.
inline constexpr const char EndingScene[] = "EndingScene";
inline constexpr const char EndingPartner[] = "EndingPartner";
inline constexpr const char EndingPlayer[] = "EndingPlayer";
// Fights.
inline constexpr const char StartFight[] = "StartFight";
inline constexpr const char FightTalk[] = "FightTalk";
inline constexpr const char FightSelect[] = "FightSelect";
inline constexpr const char EndFight[] = "EndFight";
// Minigames.
inline constexpr const char MiniGameNumber[] = "MiniGameNumber";
inline constexpr const char MiniGameDontmove[] = "MiniGameDontmove";
inline constexpr const char MiniGame_Fail[] = "MiniGame_Fail";
inline constexpr const char MiniGameSalary[] = "MiniGameSalary";
inline constexpr const char MiniGameVoodooDoll[] = "MiniGameVoodooDoll";
}  // namespace Kind

}  // namespace Action
