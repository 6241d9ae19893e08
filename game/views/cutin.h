// The betrayal cut-in: the scene the player came upon, drawn large, with a button to photograph it
// (while its photo is still to take) and one to rush in.
#pragma once

#include <string>

#include "engine/scene/script.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
namespace Touch::Betray {
class Base;
}

namespace GameUI {

class CutInPopup {
 public:
  // `view`: 0 the backdrop, 1 the frame (its child "scene" draws the picture), 2 the photo
  // button, 3 the rush button.
  void Connect(eng::Node& view);
  // Shown over the scene `data`; its picture is the variant for the player's sex.
  void Open(Touch::Betray::Base* data);
  // The photo button, shown only while the scene's photo is still to take.
  void Button(bool isShow);
  // The photo: the item is taken, then the popup closes.
  void Picture();
  // Rushing in: the popup closes, then the fight's ending.
  void Rush();
  // Hidden, and the "CutInPopup" step released.
  void Close();
  bool IsOpen() const;
  // {"shown":bool,"scene":picture shown or null,"photo":bool}
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_piture = nullptr;
  eng::Node* m_rush = nullptr;
  eng::Sprite* m_scene = nullptr;
  Touch::Betray::Base* m_touch = nullptr;
};

}  // namespace GameUI

// The popup's two buttons act on release; a press gives them their pressed look.
class s_ui_cutinpopup_button : public eng::Script {
 public:
  void OnPress() override;
  void OnReleaseAny() override;

 protected:
  void Up();
  bool m_down = false;
};
class s_ui_cutinpopup_pic : public s_ui_cutinpopup_button {
 public:
  static void Describe(eng::ScriptDesc<s_ui_cutinpopup_pic>&) {}
  void OnRelease() override;
};
class s_ui_cutinpopup_rush : public s_ui_cutinpopup_button {
 public:
  static void Describe(eng::ScriptDesc<s_ui_cutinpopup_rush>&) {}
  void OnRelease() override;
};
