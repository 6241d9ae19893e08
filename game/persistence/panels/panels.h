// The save and load panels: a row per slot filled from the slot manager, the overwrite question,
// and the buttons that save into a hand slot or choose a slot's record for loading.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/scene/script.h"
#include "game/core/world.h"

namespace eng {
class Collider;
class Label;
class Scene;
}  // namespace eng

namespace Save {

// One panel. Its node's children: the row template "0" (copied to "1" … "3" at connection),
// "message" (a notice kept hidden until a slot fails), and for the save panel "overwrite"
// (the question: child 0 its text, then "yes" and "no").
class UI {
 public:
  // One row: labels 0 title, 1 day, 2 date, 3 evidence; 4 the empty-slot look; 5 the shut look.
  struct Elem {
    std::string m_title;
    eng::Node* m_row = nullptr;
    eng::Label* m_name = nullptr;
    eng::Label* m_day = nullptr;
    eng::Label* m_date = nullptr;
    eng::Label* m_evidence = nullptr;
    eng::Node* m_empty = nullptr;
    eng::Node* m_shut = nullptr;
    eng::Collider* m_col = nullptr;
  };
  static constexpr float kFirstGap = 0.95f;  // row 1 below the template
  static constexpr float kGap = 0.93f;       // each further row below the one before

  // False when the panel lacks its row template; `firstSave` marks the save panel.
  bool Connect(eng::Node& trans, bool firstSave);
  // Fills every row from its slot and shows the panel with the question and notice hidden.
  void Open();
  void Hide();
  bool IsOpen() const;
  void ShowMessage(bool show);
  bool MessageShown() const;
  // Whether row `number` takes presses now.
  bool CanChoose(int number) const;
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  std::array<Elem, 4> m_list;
  eng::Node* m_overwrite = nullptr;
  eng::Label* m_overwrite_text = nullptr;
  eng::Node* m_message = nullptr;
  bool m_isSave = false;
};

// Both panels and what their buttons do; the slot records stay with Save::Manager.
class Panels : public game::Single<Panels> {
 public:
  Panels() = default;
  ~Panels();
  Panels(const Panels&) = delete;
  Panels& operator=(const Panels&) = delete;

  // The load panel is child 0 of `trans`, the save panel child 1.
  bool ConnectUI(eng::Node& trans);
  // Publishes "panels" for dumps.
  void Publish(eng::Scene& scene);

  void OpenLoadUI();
  void OpenSaveUI();
  // Hide the panel and release the waiting "LoadUI" / "SaveUI" step.
  void CloseLoadUI();
  void CloseSaveUI();

  // A row pressed.
  void ChooseLoad(int number);
  void ChooseSave(int number);
  // The overwrite question for a used hand slot; Overwrite answers yes.
  void OpenOverwrite(int number);
  void Overwrite();
  void CloseOverwrite();
  bool OverwriteShown() const;

  std::string StateJson() const;

  UI m_ui_load;
  UI m_ui_save;
  int m_overwrite_number = -1;

 private:
  void SaveAndClose(int number);
  eng::Scene* m_published = nullptr;
};

// Creates the panels, connects them to "MainGame/saveslots" under `root` and publishes their
// state. Needs Save::Manager; false (logged) when the scene lacks the panels.
bool WirePanels(eng::Node& root);

}  // namespace Save

// A slot row of the load panel; its slot is its node's name.
class s_save_load_slot : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_save_load_slot>&) {}
  void OnRelease() override;
};

// A slot row of the save panel; its slot is its node's name.
class s_save_save_slot : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_save_save_slot>&) {}
  void OnRelease() override;
};

class s_save_load_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_save_load_close>&) {}
  void OnRelease() override;
};

class s_save_save_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_save_save_close>&) {}
  void OnRelease() override;
};

class s_save_save_overwrite_yes : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_save_save_overwrite_yes>&) {}
  void OnRelease() override;
};

class s_save_save_overwrite_no : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_save_save_overwrite_no>&) {}
  void OnRelease() override;
};
