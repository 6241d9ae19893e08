// The story tables: what the player, the partner and the people met say, the places, the
// touchable things, the night thoughts, the walking talks and the tutorial dialogue.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/loader.h"

namespace TextData {

// "player": a single record of self-talk, date costs and affection tuning.
class Player : public Loader {
 public:
  struct Date {
    void Load(const eng::XmlNode& node, Loader& in);
    int Money() const;
    int Affection() const;
    std::string m_money;
    std::string m_affection;
    int m_line = 0;
  };

  // The date choices 0 home, 1 park, 2 cafe, 3 res.
  static constexpr std::array<std::string_view, 4> kDateKeys{"home", "park", "cafe", "res"};

  Player(std::string pathName, ResourceReader reader);
  void LoadXml() override;

  // Nothing when the key is absent (the user's setup stops on it).
  const Date* GetDate(int choice) const;
  int NightAffection() const;
  int DateTalk() const;
  float WorkX() const;

  Translate m_fight, m_nomoney, m_voodoo, m_ending, m_phone;
  Keyed<Date> m_date;
  int m_date_line = 0;
  std::string m_nightAffection;
  std::string m_dateTalk;
  // `work/x` serves both offsets; there is no vertical element.
  std::string m_work_x;
  std::string m_work_y;
};

// "partner": the partner's small talk, in four groups, with answers by affection band.
class Partner : public Loader {
 public:
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    std::string m_place;
    Translate m_player, m_affection100, m_affection70, m_affection40;
    // Shown exactly as stored: no language choice, no name filled in.
    std::string m_affection10;
    // 1..4: `m_place` when it is a group code, else the group of the row before (1 for the first).
    int m_group = 1;
    int m_line = 0;
  };

  Partner(std::string pathName, ResourceReader reader);
  void LoadXml() override;

  std::vector<Elem> m_list;
};

// "partner_answer": the partner's lines about the voodoo doll.
class PartnerAnswer : public Loader {
 public:
  PartnerAnswer(std::string pathName, ResourceReader reader);
  void LoadXml() override;

  std::vector<Translate> m_list;
  Translate m_burn;
};

// "place": the shown name of every place key.
class Place : public Loader {
 public:
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    std::string m_placeName;
    Translate m_callName;
    int m_line = 0;
  };

  Place(std::string pathName, ResourceReader reader);
  void LoadXml() override;
  const Elem* Find(std::string_view placeName) const;

  std::vector<Elem> m_list;
};

// "touch": the shown name of every touchable object name.
class Touch : public Loader {
 public:
  struct Elem {
    void Load(const eng::XmlNode& node, Loader& in);
    std::string m_name;
    Translate m_text;
    int m_line = 0;
  };

  Touch(std::string pathName, ResourceReader reader);
  void LoadXml() override;
  const Elem* Find(std::string_view name) const;

  std::vector<Elem> m_list;
};

// "npc": the merchants, the café owner, the fortune teller and the lawyer.
class NPC : public Loader {
 public:
  struct Item {
    void LoadXml(const eng::XmlNode& node);
    Translate m_talk, m_yes, m_no, m_think;
  };
  struct Box {
    void LoadXml(const eng::XmlNode& node);
    Translate m_color, m_sign, m_last;
  };
  struct Talk {
    void LoadXml(const eng::XmlNode& node);
    Translate m_first, m_second, m_thrid, m_reward, m_rewardend;
  };
  // Lines "_0", "_1", ... keyed by element name; the user numbers them from the key.
  struct Cafe {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    Keyed<Translate> m_text;
  };
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    std::string m_name;
    Translate m_callName, m_nomoney, m_evi, m_eviAnswer;
    // Always there, empty when the row has no such group.
    Item m_item;
    Box m_box;
    Talk m_talk;
    Cafe m_cafe;
    int m_line = 0;
  };

  NPC(std::string pathName, ResourceReader reader);
  void LoadXml() override;
  const Elem* Find(std::string_view name) const;

  std::vector<Elem> m_list;
};

// "monologue": the player's thoughts at night, in four groups.
class Monologue : public Loader {
 public:
  struct Elem {
    void LoadXml(const eng::XmlNode& node, Loader& in);
    int Serious() const;
    std::string m_serious;
    Translate m_text;
    int m_line = 0;
  };

  Monologue(std::string pathName, ResourceReader reader);
  void LoadXml() override;

  std::vector<Elem> m_list;
};

// "movingtalk": the talks while walking to and from a date.
class MovingTalk : public Loader {
 public:
  struct Talk {
    void Load(const eng::XmlNode& node);
    Translate m_player, m_partner;
  };
  struct Elem {
    void Load(const eng::XmlNode& node, Loader& in);
    std::string m_place;
    Keyed<Talk> m_talk;
    int m_line = 0;
  };

  static constexpr std::array<std::string_view, 4> kPlaces{"집", "공원", "카페", "레스토랑"};
  static constexpr std::array<std::string_view, 4> kTalkKeys{"talk1", "talk2", "talk3", "talk4"};

  MovingTalk(std::string pathName, ResourceReader reader);
  void LoadXml() override;

  std::vector<Elem> m_list;
};

// "tutorial": the entry and closing dialogues of the lawyer scene.
class Tutorial : public Loader {
 public:
  struct Talk {
    void Load(const eng::XmlNode& node, Loader& in);
    int Seq() const;
    bool IsLawyer() const { return m_type == "lawyer"; }
    std::string m_seq;
    std::string m_type;
    Translate m_text;
    int m_line = 0;
  };
  struct Normal {
    void Load(const eng::XmlNode& node, Loader& in);
    // The lines placed at their `seq`; a position no line names stays null.
    std::vector<const Talk*> InOrder() const;
    std::vector<Talk> m_talks;
    int m_line = 0;
  };

  Tutorial(std::string pathName, ResourceReader reader);
  void LoadXml() override;

  Normal m_normal;
  Normal m_end;
};

}  // namespace TextData
