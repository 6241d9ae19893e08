// Fights: the scripted confrontations over a piece of evidence, built from the "fight" table.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/world.h"

namespace GameData::Fight {

class PartnerTalk;

// One fight script and how often it was started in this game.
class Data {
 public:
  // The fight has never been started in this game; only the minigames ask this.
  bool CanFight() const { return m_count <= 0; }

  std::string m_situation;
  int m_count = 0;
};

// Every fight script, by its situation.
class Manager : public game::Single<Manager> {
 public:
  // The script of `situation`; null when the table has none.
  Data* Find(std::string_view situation) const {
    auto it = m_dic.find(situation);
    return it == m_dic.end() ? nullptr : it->second;
  }

  std::map<std::string, Data*, std::less<>> m_dic;
  std::vector<std::unique_ptr<Data>> m_list;
};

}  // namespace GameData::Fight
