// Ending.Manager: every ending of the content tables, the choice among those met, and the album,
// picture and condition list that show them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/world.h"
#include "game/endings/album.h"
#include "game/endings/ending_data.h"

namespace eng {
class Label;
class Node;
}  // namespace eng

namespace Ending {

class s_Ingame_album;

// The text of all endings and their conditions, for the title's diagnostic button.
// Built from the endings it is given whenever it opens, and again on a language switch while it
// shows, so names and conditions are always in the language of the moment.
class CheckData {
 public:
  void Build(const std::vector<std::unique_ptr<Data>>& endings);
  void Connect(eng::Node& trans);
  void Open();
  void Close();
  bool IsOpen() const;
  // The display language changed: a shown page is built again.
  void LanguageChanged();
  std::string m_string;
  eng::Node* m_gameObject = nullptr;
  eng::Label* m_label = nullptr;

 private:
  void Rebuild();
  void Fit();
  const std::vector<std::unique_ptr<Data>>* m_endings = nullptr;
};

class Manager : public game::Single<Manager> {
 public:
  // The rows of "ending_normal" then "ending_special". False with `error` on a broken range.
  bool LoadData(std::string* error);
  // `trans`: 0 album, 1 picture (and credits), 2 condition list. `ingame`: the in-game album.
  void Connect(eng::Node& trans, eng::Node* ingame);
  // The endings whose conditions are met, in table order.
  std::vector<Data*>& Check();
  Data* Find(std::string_view name) const;
  int GetTotal() const { return static_cast<int>(m_datas.size()); }
  int GotCount() const;

  void Open_Album();
  // The ending-condition list.
  void OpenConditions();
  void Close_Album();
  bool Show_RandomPicture(const std::string& name);
  void Close_Picture();
  void Change_Picture_Sex();
  void SetFromBaseData();
  void GetAllEnding();
  // The display language changed: the condition list and a shown picture are written again.
  void LanguageChanged();

  // {"chosen":…,"met":[…],"page":…,"got":[…]}
  std::string StateJson() const;

  std::vector<std::unique_ptr<Data>> m_datas;
  std::map<std::string, Data*, std::less<>> m_dic;
  std::vector<Data*> m_clear_data;
  Album m_album;
  Picture m_picture;
  CheckData m_checkData;
  eng::Node* m_credits = nullptr;
  s_Ingame_album* m_ingame = nullptr;
};

}  // namespace Ending
