// What the lawyer view asks of the store: the store page over the view, hiring the lawyer and a
// rewarded video with its popup. The store fills these in the seams stage; while a member is
// unset the view does without it (no hire button, the platform's rewarded video played
// directly). This header sits in the views' layer so the views can see it.
#pragma once

#include <functional>

#include "game/core/world.h"

namespace Store {

struct Hooks : game::Single<Hooks> {
  // The store page over an open view (`isLawyer`: opened from the lawyer); false when it did not
  // open, and the caller goes on as if the store had closed at once.
  std::function<bool(bool isLawyer, bool isFirst)> on;
  // The hire button shows only while the store can sell the lawyer.
  std::function<bool()> canHire;
  // The hire button's press: the store's offer of the lawyer.
  std::function<void()> hire;
  // A rewarded video with the store's own countdown and messages; `done(true)` once earned.
  std::function<void(std::function<void(bool earned)> done)> rewardedVideo;

  static Hooks& Get() { return CreateInstance(); }
};

}  // namespace Store
