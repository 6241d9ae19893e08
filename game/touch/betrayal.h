// The betrayal scenes on the street: the partner with a lover at the café's terrace table or at
// the restaurant's window table. One of them may wait on a weekend outing alone; pressed, it opens
// the cut-in, where the player photographs it or rushes in.
#pragma once

#include <string>

#include "game/touch/touch.h"

namespace GameData::Evidence {
class Data;
}

namespace Touch::Betray {

class Base : public Data, public Role::Betray {
 public:
  // Base; the two scene variants (child 0 for a man player, 1 for a woman player); listed with
  // the event registry under its name.
  void Connect(eng::Node& object) override;
  // The variant for the player's sex.
  void InitInfo(bool isMan) override;
  // Only an outing shows a scene: outside the evening it is hidden, in the evening it stays as
  // it is (the street's night keeps the scene the morning door showed).
  void Create() override;
  // Whether the outing shows this scene (nothing in the base).
  void Date() override {}
  void Do() override;
  // The scene's photo taken.
  void Get();
  // The photo item is settled (taken or lost): the cut-in offers only the rush.
  bool IsGet() const;

  const std::string& BeName() const override { return m_bename; }
  bool IsShown() const override { return Data::IsShown(); }
  void Hide() override { Show(false); }
  // The variant node shown for the player's sex (null before InitInfo or without one).
  eng::Node* Variant() const;
  // ,"variant":"man"|"woman"|null — which variant node is on.
  std::string StateFields() const override;

  std::string m_bename;
  // The photo item's key ("dirpic2", "dirpic1"), looked up at use: the ledger is made after the
  // touchables bind.
  std::string m_evidence;
  eng::Node* m_man = nullptr;
  eng::Node* m_woman = nullptr;

 protected:
  GameData::Evidence::Data* Item(const std::string& key) const;
  bool m_isMan = true;
};

// The café terrace: once the café owner's footage ("cctv") is settled and until its photo
// ("dirpic2") is taken.
class Cafe : public Base {
 public:
  Cafe();
  void Date() override;
  std::string m_cctv = "cctv";
};

// The restaurant window: once ten items are found and until its photo ("dirpic1") is taken.
class Restaurant : public Base {
 public:
  Restaurant();
  void Date() override;
};

}  // namespace Touch::Betray
