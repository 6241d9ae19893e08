// The one-line on-screen diagnostic label of the title page (ProfileText).
#pragma once

#include <memory>
#include <string_view>

namespace eng {
class Label;
class Node;
}  // namespace eng

class ProfileText {
 public:
  static ProfileText& Create();
  // Nothing before Create(): callers skip the log then.
  static ProfileText* Instance();
  static void Destroy();

  // Keeps the text label of the second child of `trans` and clears it.
  void Connect(eng::Node& trans);
  // Writes into the label, only while the label's object is active.
  void Log(std::string_view text);

  eng::Label* m_text = nullptr;  // scene-owned

 private:
  eng::Node* m_node = nullptr;
};
