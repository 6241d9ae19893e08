// The investigation tables: evidence, items, fights and their words, recollections with their
// talks and sworn statements, hints, endings and the minigames.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/content/ingame_text.h"
#include "game/content/loader.h"

namespace TextData {

// "min,max" (both inclusive); nothing when the text does not hold two integers. An empty text
// means the condition is not used: check for that first.
std::optional<std::pair<int, int>> ParseRange(std::string_view text);

// "evidence": every piece of evidence, its weight and its texts.
class Evidence : public Loader {
 public:
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    int Important() const;
    int Alimony() const;
    std::string m_data_name;
    std::string m_data_important;
    std::string m_data_alimoney;  // in hundreds
    Translate m_callName, m_message, m_callected, m_notcallected, m_explain;
    int m_line = 0;
  };

  Evidence(std::string pathName, ResourceReader reader);
  void LoadXml() override;
  const Elem* Find(std::string_view name) const;

  std::vector<Elem> m_list;
};

// "item": the things that can be bought, with their prices and thoughts.
class Item : public Loader {
 public:
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    int Price() const;
    int Value() const;
    std::string m_name;
    std::string m_price = "0";
    std::string m_value = "0";
    Translate m_wait, m_recorde, m_buy, m_install, m_explain;
    int m_line = 0;
  };

  static constexpr std::array<std::string_view, 7> kNames{
      "goodpotion", "badpotion", "tracker", "voodoodoll", "consulting", "coffee", "recorder"};

  Item(std::string pathName, ResourceReader reader);
  void LoadXml() override;
  const Elem* Find(std::string_view name) const;

  std::vector<Elem> m_list;
};

// "fight": the scripted fights over evidence, one step per child in document order.
class Fight : public Loader {
 public:
  struct Talk {
    void Load(const eng::XmlNode& node, Loader& in);
    std::string m_effect;
    std::string m_talker;
    Translate m_text;
    int m_line = 0;
  };
  struct Select {
    void Load(const eng::XmlNode& node, Loader& in);
    // " " counts as 0.
    int Affection() const;
    std::string m_shot;
    std::string m_affection;
    Translate m_text;
    int m_line = 0;
  };
  struct Elem {
    void Load(const eng::XmlNode& node, Loader& in);
    std::optional<Talk> m_talk;
    std::optional<Select> m_select1;
    std::optional<Select> m_select2;
    int m_line = 0;
  };
  struct Data {
    void Load(const eng::XmlNode& node, Loader& in);
    std::string m_situation;
    Keyed<Elem> m_elem;
    int m_line = 0;
  };

  // The talkers a step is built for.
  static constexpr std::string_view kPartner = "배우자";
  static constexpr std::string_view kPartnerA = "배우자a";
  static constexpr std::string_view kPartnerB = "배우자b";
  static constexpr std::string_view kPlayer = "플레이어";
  // The face a choice's word gives: 2, 1 or 0.
  static int Face(std::string_view shot);
  // An affection attribute as its user reads it: " " is 0; nothing when it does not parse.
  static std::optional<int> ParseAffection(std::string_view text);

  Fight(std::string pathName, ResourceReader reader);
  void LoadXml() override;
  const Data* Find(std::string_view situation) const;
  const eng::Xml* GetDoc() const { return m_doc ? &*m_doc : nullptr; }

  std::vector<Data> m_list;
};

// "fight_word0": the shown word of each fight choice's `shot`.
class FightWord : public Loader {
 public:
  FightWord(std::string pathName, ResourceReader reader);
  void LoadXml() override;

  TextDictionary m_dic;
  std::vector<std::pair<std::string, int>> m_keys;  // key and line, in document order
};

// "recollect": the recollections and the thoughts of their three touches.
class Recollect : public Loader {
 public:
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    std::string m_name;
    Translate m_callname, m_firstclick, m_secondclick, m_thridclick;
    // Optional number; "" when absent. Read by the recollection, not used further.
    std::string m_affidavit;
    int m_line = 0;
  };

  Recollect(std::string pathName, ResourceReader reader);
  void LoadXml() override;
  const Elem* Find(std::string_view name) const;

  std::vector<Elem> m_list;
};

// "recollection_talk": the replayed talk of a recollection, eight alternating lines.
class RecollectionTalk : public Loader {
 public:
  struct Talk {
    void LoadXml(const eng::XmlNode& node);
    Translate m_player, m_partner;
  };
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    std::string m_dataName;
    Talk _0, _1, _2, _3;
    int m_line = 0;
  };

  RecollectionTalk(std::string pathName, ResourceReader reader);
  void LoadXml() override;

  std::vector<Elem> m_list;
};

// "affirmation": the three sworn-statement lines a recollection contributes.
class Affirmation : public Loader {
 public:
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    std::string m_name;
    Translate _0, _1, _2;
    int m_line = 0;
  };

  Affirmation(std::string pathName, ResourceReader reader);
  void LoadXml() override;

  std::vector<Elem> m_list;
};

// "hint": the hint window of each ending.
class Hint : public Loader {
 public:
  enum class UiType { basic = 0, explain = 1, money = 2, communication = 3 };
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    UiType GetUiType() const;
    std::string m_name;
    std::string m_uiType;
    Translate m_affection, m_money, m_evidence1, m_evidence2, m_explain;
    int m_line = 0;
  };

  Hint(std::string pathName, ResourceReader reader);
  void LoadXml() override;
  const Elem* Find(std::string_view name) const;

  std::vector<Elem> m_list;
};

// "ending_normal" / "ending_special": the endings and their conditions.
class Ending : public Loader {
 public:
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    std::string m_dataName;
    std::string m_state;
    std::string m_condition_affection;
    std::string m_condition_money;
    std::string m_condition_evidence_normal;
    std::string m_condition_evidence_special;
    std::string m_condition_evidence_important;
    std::string m_condition_evidence_item;
    Translate m_condition_evidence_explain;
    Translate m_contents;
    Translate m_callName;
    int m_line = 0;
  };

  // `finder` is the document element: "normal" or "special".
  Ending(std::string pathName, std::string finder, ResourceReader reader);
  void LoadXml() override;
  const Elem* Find(std::string_view name) const;

  std::vector<Elem> m_list;
};

// "minigame": the loss messages and the salary game's amounts.
class MiniGame : public Loader {
 public:
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    int Amount(int index) const;  // _0, _1, _2
    std::string m_game_name;
    Translate m_fail;
    std::string m_0 = "0";
    std::string m_1 = "0";
    std::string m_2 = "0";
    int m_line = 0;
  };

  MiniGame(std::string pathName, ResourceReader reader);
  void LoadXml() override;
  const Elem* Find(std::string_view name) const;

  std::vector<Elem> m_list;
};

}  // namespace TextData
