// The views' calls up to the pieces above them: the talks they carry, the settings' buttons.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "game/core/world.h"

namespace Touch::NPC {
class Base;
}

namespace GameUI {

// Installed in the game's "seams" stage; each member names the piece whose behaviour it is. An
// unset one leaves its button idle (the settings log it); without a sound switch the settings
// keep their own on/off so the button still answers.
struct Hooks : game::Single<Hooks> {
  // ---- the bubbles
  // story (walking talks): a "movingtalk" line finished, the next line.
  std::function<void()> movingTalkNext;
  // flow (day cycle): the midnight "fail" bubble was released.
  std::function<void()> failTalkEnded;
  // store (not built yet): the top bar's store shortcut beside the item bubble.
  std::function<void(bool)> storeShortcut;
  // story (the recollections, not built yet): every recollection obtained; the voodoo doll's
  // icon then asks for revenge. Unset answers false.
  std::function<bool()> allRecollected;
  // touch (the NPCs, not built yet): the item bubble's NPC, its sign position, offer text and
  // answers.
  std::function<eng::Vec3(Touch::NPC::Base&)> npcSignPos;
  std::function<std::string(Touch::NPC::Base&)> npcOffer;
  std::function<void(Touch::NPC::Base&, bool yes)> npcAnswer;

  // ---- the settings
  // sound: sound plays now; switch it on or off.
  std::function<bool()> soundOn;
  std::function<void(bool)> setSound;
  // endings: the ending album, over the settings.
  std::function<void()> album;
  // title, after the sound's title music: the title page.
  std::function<void()> mainPage;
  // sound: the view opened, the music steps back; it closed, the music comes back.
  std::function<void()> musicDown;
  std::function<void()> musicUp;

  static Hooks& Get() { return CreateInstance(); }
};

}  // namespace GameUI
