// The one door into the step queue: each operation makes one step, fills its fields and queues
// it. None of them runs anything at once.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "game/queue/step.h"

namespace Action::Scene {

// Views and popups of play.
void OpenInfoMessage(const std::string& text);
void OpenStore();
void OpenConfig();
void OpenConfigSave();  // the save panel
void OpenConfigLoad();  // the load panel
void OpenExplain(bool isFromMenu);
void CutInPopUp(Touch::Betray::Base& betray);
void StartItemInstall(Touch::Data& data);
void BubbleItem(Touch::NPC::Base& select);
// The fortune teller's shop (its NPC handed to the shop first), the revenge question, the lawyer.
void OpenFortuneTeller();
void OpenRevenge();
void OpenLawyer();
// The investigation's views: the found-item box, the game-info view (evidence page or statement),
// a recollection's popup with its line, a remembered conversation, the conversation list.
void OpenEvidenceInfoBox(GameData::Evidence::Data& data);
void OpenGameInfo(bool isEvidence);
void OpenRecollectPopup(GameData::Recollect::Data& data, const std::string& text);
void StartRecollectTalk(GameData::Recollect::Talk& talk);
void OpenRecollectTalkList();

// Talk and thought.
void Think(const std::string& think);
void Remind(const std::string& think);
// The player's line, at the player's bubble anchor as it is now.
void BubbleTalkPlayer(const std::string& talk);
void BubbleTalkNpc(const std::string& talk, eng::Vec3 pos);
// The walking talk after a date (home or the date place).
void MovingTalk();

// Held-back steps: `updatedata` runs once the scene mover has walked `time` units.
void DontMove(float time, std::unique_ptr<iData> updatedata);

// The day's sequences.
void StartTutorial();
void WaitTutorial();
void StartWorking();
void Working();
void DateSelect();
void StartOutDate();
void OutDate();
void StartInDate();
void InDate();
void DateTalking(Touch::Date::Base& date);
void StartSleep();
void Sleep();
void EndSleep();
void Morning();
void WakeUp();

// Fights: a fight over `evidence` (none: nothing to win) started by `touch` (none: no touchable);
// a null script makes a step that does nothing and does not wait.
void FightStart(GameData::Fight::Data* fight, GameData::Evidence::Data* evidence,
                Touch::Data* touch);
void FightTalk(const std::string& talk, bool isPlayer);
void FightSelectAnswer(GameData::Fight::PartnerTalk& action);
void EndFight(const std::string& talk);

// Minigames: the number lock for a touchable (none: from the minigame panel), don't move for an
// evidence (none: from the panel), and a lost minigame's scene with its line.
void Play_MiniGame_Number(Touch::Data* touch);
void Play_MiniGame_DontMove(GameData::Evidence::Data* evidence);
void MiniGame_Fail(const std::string& text);
// The senior's pay envelopes; the voodoo doll.
void Play_MiniGame_Salary();
void Play_MiniGame_VoodooDoll();

// Endings: "" is the ending the rules choose, any other name a special ending.
void GoEnding(const std::string& name = "");
void GoPartnerEndingPos();
void GoPlayerEndingPos();

}  // namespace Action::Scene
