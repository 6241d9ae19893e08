// A one-line notice over play; a press closes it and lets the queue go on.
#pragma once

#include <string>

#include "engine/scene/script.h"

namespace eng {
class Label;
}

namespace GameUI {

class InfoMessage {
 public:
  void Connect(eng::Node& view);
  void Open(const std::string& text);
  void Close();
  bool IsOpen() const;
  std::string Text() const;

  eng::Node* m_gameObject = nullptr;
  eng::Label* m_text = nullptr;
};

}  // namespace GameUI

class s_ui_infomess : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_infomess>&) {}
  void OnPress() override;
};
