// The explanation pages: how the eighteen days are played, page by page, drawn for the player's
// sex.
#pragma once

#include <string>

#include "engine/scene/script.h"
#include "game/core/world.h"

namespace eng {
class Label;
}

class s_ui_explain;

namespace GameUI {

class Explain : public game::Single<Explain> {
 public:
  void Connect(eng::Node& view);
  // From the settings menu, closing brings the settings back.
  void Open(bool isFromMenu);
  void Close();
  bool IsOpen() const;
  // The page shown, -1 while closed.
  int Page() const;
  // {"open":…,"page":…,"pages":…,"set":"man"|"woman"|null,"fromMenu":…}
  std::string StateJson() const;

  eng::Node* m_gameOjbect = nullptr;
  bool m_isfromMenu = false;

 private:
  s_ui_explain* Pages() const;
};

}  // namespace GameUI

// The page turner on the explanation view: a release anywhere shows the next page, the last one
// closes the view.
class s_ui_explain : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_explain>& d);
  void OnEnable() override;
  void OnRelease() override;
  void Next();
  void Prev();
  int Count() const { return m_count; }
  int Pages() const;
  bool IsMan() const { return m_current == m_man; }

  eng::Node* m_man = nullptr;     // the pages for a male player, one child each
  eng::Node* m_woman = nullptr;   // and for a female player
  eng::Node* m_number = nullptr;  // the "page / pages" label

 private:
  void Show(int page);
  eng::Node* m_current = nullptr;
  int m_count = 0;
};

class s_ui_explain_prev : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_explain_prev>&) {}
  void OnRelease() override;
};

class s_ui_explain_next : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_explain_next>&) {}
  void OnRelease() override;
};

class s_ui_explain_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_explain_close>&) {}
  void OnRelease() override;
};
