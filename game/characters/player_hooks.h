// The player's calls up to the pieces that show, sound and count what the player does.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "game/core/world.h"

namespace Player {

// Installed in the game's "seams" stage; each member names the piece whose behaviour it is.
// Unset, nothing shows and nothing sounds, and the checks read day 1, no evidence and full
// affection.
struct Hooks : game::Single<Hooks> {
  // ---- what the player shows and hears
  // views (top bar): the activity label.
  std::function<void(const std::string& label)> activity;
  // views (bubbles): the thought after a fight, and the remembered one.
  std::function<void(const std::string& text, eng::Vec3 at)> fightThought;
  std::function<void(const std::string& text, eng::Vec3 at)> remindThought;
  // views (bubbles): the thought bubble drifts with the player.
  std::function<void(float d)> thoughtFollow;
  // views (top bar): the money text, "reset" or "up".
  std::function<void(const char* request)> moneyText;
  // views (top bar): the affection bar, affection / 100.
  std::function<void(float ratio)> affectionBar;
  // characters (partner): the partner's hearts, 0 … 4.
  std::function<void(int level)> heartLevel;
  // sound: the effect "money_in", "money_out" or "affection".
  std::function<void(const char* effect)> effect;
  // sound: the day's music for mood 0, 1, 2.
  std::function<void(int mood)> music;

  // ---- what the player asks of the touchables
  // touch: the partner's dummy stops offering talk.
  std::function<void()> fightStarted;
  // touch: the date spot seats the player.
  std::function<void()> dateSetting;

  // ---- what the player's checks read (the monologue, the history)
  // flow (day cycle): is it midnight now.
  std::function<bool()> midnight;
  // flow (day cycle): today's day number.
  std::function<int()> today;
  // evidence: the items obtained, and their importance total.
  std::function<int()> evidenceFound;
  std::function<int()> evidenceImportant;
  // characters (player): the affection.
  std::function<int()> affection;
  // investigation (the lawyer, not built yet): a history check asks for the lawyer's advice.
  std::function<void(int)> lawyerAdvice;

  static Hooks& Get() { return CreateInstance(); }
  int Today() const { return today ? today() : 1; }
  int Found() const { return evidenceFound ? evidenceFound() : 0; }
  int Important() const { return evidenceImportant ? evidenceImportant() : 0; }
  int Affection() const { return affection ? affection() : 100; }
};

}  // namespace Player
