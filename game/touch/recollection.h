// The recollections in the rooms: one "recollect" touchable per place, its children named by the
// recollections' keys, each pressed through s_recollect.
#pragma once

#include <string>

#include "engine/scene/script.h"
#include "game/touch/touch.h"

namespace Touch {

class Recollection : public Data {
 public:
  // Shows the things and starts a new period: `count` moves on (99 wraps to 0).
  void Create() override;
  // Never on a date; otherwise the default rule.
  bool IsTouch() override;
  std::string StateFields() const override;

  int count = 0;
};

}  // namespace Touch

// The press on one recollection: refusals first, then a line of the statement or a thought.
class s_recollect : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_recollect>&) {}
  void OnPress() override;

  int current = -1;
  Touch::Recollection* recollect = nullptr;
  std::string message;
};
