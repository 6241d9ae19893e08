// The short exchanges the couple has while walking back from a date, one place's set each, taken
// in a shuffled order that never repeats the last one.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/characters/partner_talk.h"
#include "game/characters/player.h"
#include "game/content/story_tables.h"
#include "game/core/world.h"

namespace GameData::MovingTalk {

// Where the lines are shown, installed in the game's "seams" stage; each member names the piece
// whose behaviour it is.
struct Hooks : game::Single<Hooks> {
  // views (the talk bubble, its "movingtalk" request): a line said.
  std::function<void(const std::string& text, eng::Vec3 pos, bool isPlayer)> say;
  // views (the talk bubble): the exchange is over, the bubble hides.
  std::function<void()> off;
  // views (the talk bubble): the bubble follows its speaker to a new anchor.
  std::function<void(eng::Vec3)> moveTo;
  static Hooks& Get() { return CreateInstance(); }
};

// One walking exchange: player 1, partner 1, … player 3, partner 3, player 4.
class Data {
 public:
  // False (and nothing kept) when the row lacks one of its four talks.
  bool Add(const TextData::MovingTalk::Elem& row);
  // Each line in its speaker's sex.
  void Reconstruction(bool playerIsMan);
  void Start();
  // Shows the next line; false when the exchange has none left.
  bool NextTalk();
  void PlayerTalk();
  void PartnerTalk();

  std::vector<Partner::Talk::Line> player;   // 4
  std::vector<Partner::Talk::Line> partner;  // 3
  int count = 0;
  bool isPartner = true;  // the partner spoke last
};

class Manager : public game::Single<Manager> {
 public:
  // At boot. False (and logged) when a row names no known place, lacks a talk, or a place has
  // no exchange at all.
  bool LoadCsv();
  // New and loaded games: a fresh play order per place, every line rebuilt.
  void InitInfo();
  void DateIn();
  void DateOut(Player::Situation::OutDate state);
  // The next line of the running exchange, or the end of it.
  void NextTalk();
  // The partner joined the walk: a line of theirs moves with them.
  void Reposition();

  // The place key of a date ("home" for anything but the three outings).
  static std::string PlaceOf(Player::Situation::OutDate state);
  // The place key of a table row's place word; "" when it is none of the four.
  static std::string KeyOf(std::string_view place);

  std::map<std::string, std::vector<Data>> m_extra_dic;  // table order; owns the exchanges
  std::map<std::string, std::vector<Data*>> m_dic;       // play order
  const std::string m_string_home = "home";
  const std::string m_string_cafe = "cafe";
  const std::string m_string_park = "park";
  const std::string m_string_res = "restaurant";
  Data* m_current = nullptr;
  bool IsTalking = false;

 private:
  void Begin(const std::string& place);
  Data* getData(std::vector<Data*>& list);
};

}  // namespace GameData::MovingTalk
