// The game-info view: the evidence page (every item in a grid with the chosen one's details,
// the compensation total, money, hearts and the small lawyer "Ju") and the statement page.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/script.h"
#include "game/views/widgets.h"

namespace eng {
class Label;
class Node;
class Sprite;
}  // namespace eng
namespace GameData::Evidence {
class Data;
}

namespace GameUI::GameInfo {

class Manager;

class EvidenceView {
 public:
  static constexpr int kRow = 5;  // cells a row
  static constexpr float kDetailTravel = 2.2f;
  static constexpr float kJuTravel = 1.8f;

  // One cell of the grid, bound to one item through a copy of its icon set.
  class DataInfo {
   public:
    void SetData(GameData::Evidence::Data& item, int i);
    void Open();
    // "found", "none" or "lost": what the cell shows.
    const char* Look() const;
    bool NewShown() const;

    eng::Node* m_trans = nullptr;
    std::string m_name;
    GameData::Evidence::Data* m_data = nullptr;
    eng::Node* m_on = nullptr;
    eng::Node* m_off = nullptr;
    eng::Node* m_new = nullptr;
    eng::Node* m_fail = nullptr;
    eng::Node* m_man = nullptr;
    eng::Node* m_woman = nullptr;

   private:
    void openNone();
    void openOld();
    void openFail();
    void openNew();
  };

  // The small lawyer: #0 the hired look, #1 the speech box with its scroll on #0.
  class Ju {
   public:
    void Connect(eng::Node& ju);
    void Say(const std::string& text);
    void Off();
    bool Speaking() const;

    eng::Node* m_gameObject = nullptr;
    eng::Node* m_active = nullptr;
    eng::Node* m_icon = nullptr;
    Util::Scroll m_scroll{kJuTravel};
    std::string m_text;
  };

  // Five hearts, each #0 base, #1 half, #2 full.
  class Affection {
   public:
    struct Heart {
      eng::Node* _0 = nullptr;
      eng::Node* _1 = nullptr;
      eng::Node* _2 = nullptr;
      void Show_0();
      void Show_1();
      void Show_2();
      int Look() const;  // 0 empty, 1 half, 2 full
    };
    void Connect(eng::Node& panel);
    void Show(int affection);

    std::array<Heart, 5> m_heart;
  };

  void Connect(eng::Node& page, Manager& manager);
  // The grid's cells, one per item (once, at boot, after the ledger's icon sets are complete).
  void CreateItem();
  void On();
  void Off();
  void InitInfo();
  void Select(int n);
  void OpenInfo(DataInfo& cell);
  void failInfo();
  void SpeakJu();
  void SpeakOff();
  // The developer button: the selected item found at once.
  void Get();
  bool IsOpen() const;

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_cursor = nullptr;
  eng::Node* m_grid = nullptr;
  std::vector<DataInfo> m_datas;
  eng::Label* m_text_title = nullptr;
  eng::Label* m_text_title_solatium = nullptr;
  Util::Scroll m_scroll{kDetailTravel};
  eng::Node* m_magnifying = nullptr;
  Ju m_ju;
  int m_select_number = -1;
  Manager* m_manager = nullptr;
  eng::Label* m_text_total_solatium = nullptr;
  eng::Label* m_text_money = nullptr;
  Affection m_affection;

 private:
  void Totals();
};

// The statement page; what it shows comes with the statement itself.
class AffirmationView {
 public:
  void Connect(eng::Node& page);
  void On();
  void Off();
  bool IsShown() const;

  eng::Node* m_gameObject = nullptr;
  bool isOpen = false;
};

class Manager {
 public:
  struct Menu {
    struct button {
      void Connect(eng::Node* tab);
      void Current(bool on);
      eng::Node* m_node = nullptr;
      eng::Node* m_on = nullptr;   // the current look (the tab's own sprite)
      eng::Node* m_new = nullptr;  // #0: the "new" mark
    };
    button m_evi;
    button m_affi;
  };

  // #1 menu, #2 evidence page, #3 statement page.
  void Connect(eng::Node& view);
  void CreateDatas() { m_evidence.CreateItem(); }
  // New game and load: the tabs' marks from what is unseen, the top bar's count.
  void InitInfo();
  void On(bool isEvidence);
  void Off();
  // Put away without releasing the step (a new game or a load emptied the queue).
  void Hide();
  void OpenEvidence();
  void OpenAffirmation();
  void SelectEvidence(int n) { m_evidence.Select(n); }
  void NewEvidence(bool on);
  void NewAffirmation(bool on);
  bool IsOpen() const;
  bool EvidenceMark() const;
  bool AffirmationMark() const;
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  EvidenceView m_evidence;
  AffirmationView m_affirmation;
  Menu m_menu;

 private:
  void TopMark();
};

}  // namespace GameUI::GameInfo

// The top bar's evidence count: a release while nothing runs opens the evidence page.
class s_ui_gameinfo : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_gameinfo>&) {}
  void OnRelease() override;
};
class s_ui_gameinfo_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_gameinfo_close>&) {}
  void OnRelease() override;
};
// The view's buttons click down and up.
class s_ui_gameinfo_button : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_gameinfo_button>&) {}
  void OnPress() override;
  void OnRelease() override;
};
class s_ui_gameinfo_evii : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_gameinfo_evii>&) {}
  void OnPress() override;
};
class s_ui_gameinfo_affi : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_gameinfo_affi>&) {}
  void OnPress() override;
};
// A grid cell: its name is its index.
class s_ui_gameinfo_item : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_gameinfo_item>&) {}
  void OnPress() override;
};
class s_ui_gameinfo_lawyer : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_gameinfo_lawyer>&) {}
  void OnPress() override;
};
class s_ui_gameinfo_lawyer_explain : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_gameinfo_lawyer_explain>&) {}
  void OnPress() override;
};
class s_ui_lawyer_explain_scroll : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_lawyer_explain_scroll>&) {}
  void Update() override;
};
class s_ui_gameinfo_evidence_scroll : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_gameinfo_evidence_scroll>&) {}
  void Update() override;
};
// The developer button (shown by the developer tools).
class s_ui_gameinfo_get : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_gameinfo_get>&) {}
  void OnRelease() override;
};
