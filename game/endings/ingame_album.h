// The in-game album view: the icons of the endings got fade in, a new ending's icon falls into
// the middle and bounces, then slides home.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/script.h"

namespace eng {
class Node;
class Body;
}  // namespace eng

namespace Ending {

class s_Ingame_album;

// The ending view holds the panel and the album; it closes with the last of them.
void HideViewWhenEmpty(eng::Node* view);

// One icon of the view: a physics body that gets a sideways push each time it hits the bottom.
class s_Ingame_album_elem : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_Ingame_album_elem>&) {}
  void OnHit(eng::Node& other) override;
  void Update() override;
  void Drop(float x, float force);
  bool IsHome() const { return m_home; }

  eng::Body* m_body = nullptr;
  int m_count = 0;
  float m_force = 0;
  eng::Vec3 m_zero;
  s_Ingame_album* m_album = nullptr;
  bool m_returning = false;
  bool m_home = true;

 private:
  void GoHome();
  float m_still = 0;  // seconds at rest while falling
  eng::Vec3 m_last;
};

class s_Ingame_album : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_Ingame_album>& d);
  // Children of `m_normal` and `m_special` are the slots; each slot's child 0 its icon.
  void InitData();
  void InitInfo();
  eng::Routine UpdateList();
  eng::Routine aquireEnding();
  eng::Routine coEndingOverlap();
  void SetMoverCenter(const std::string& name);
  eng::Routine coMoveMoverToOriPos();
  void Close();
  eng::Node* Icon(const std::string& name) const;
  // Starts the announcement's pieces as routines of this view.
  void PlayOverlap();
  void PlayMoveBack();

  eng::Node* m_normal = nullptr;
  eng::Node* m_special = nullptr;
  eng::Node* m_ending_mover = nullptr;
  eng::Node* m_patten = nullptr;
  eng::Node* m_backgound = nullptr;
  std::map<std::string, s_Ingame_album_elem*, std::less<>> m_dic_endings;
  std::vector<s_Ingame_album_elem*> m_show;
  std::vector<eng::Node*> m_aquire;
  std::string m_select;
  float m_mover_radius = 2;          // the presented icon's collider
  eng::Vec3 m_mover_scale{0, 0, 0};  // as the scene sets it, before a shrink
  int m_count_complete = 0;
  bool m_ready = false;
};

}  // namespace Ending
