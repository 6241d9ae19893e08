// The title's carry-over question: after an ending that kept more than two evidence, the player
// takes three of them into a new game or lets them all go.
#pragma once

#include "engine/scene/script.h"

namespace eng {
class Node;
}

namespace MainPage {

// Points the endings' carry-over question at the title page's window (main page child 1, its
// child 7). A scene without the window leaves the endings logging the question.
void WireCarryOver(eng::Node& sceneRoot);
void OpenCarryOver();
// Yes: the record keeps the evidence and a new game starts with three of them. No: the record
// lets them go. Either way the answer is stored and the window closes.
void AnswerCarryOver(bool yes);

}  // namespace MainPage

// The window's buttons: "yes" and "no" on release, the close marker on press (the same as "no").
class s_start_evidence_yes : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_evidence_yes>&) {}
  void OnRelease() override;
};
class s_start_evidence_no : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_evidence_no>&) {}
  void OnRelease() override;
};
class s_start_evidence_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_evidence_close>&) {}
  void OnPress() override;
};
