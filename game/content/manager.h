// Owner of every content table (TextData.Manager), loaded in the boot's phases.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/content/ingame_text.h"
#include "game/content/investigation_tables.h"
#include "game/content/loader.h"
#include "game/content/story_tables.h"

namespace TextData {

class Manager {
 public:
  // The single instance of the running world; CreateInstance makes it if absent.
  static Manager& CreateInstance();
  static Manager& Instance();
  static bool HasInstance();
  // Ends the instance: a fresh world (a test, a second boot) starts from nothing.
  static void DestroyInstance();

  // Where the tables come from; the engine's assets folder unless set.
  void SetReader(ResourceReader reader) { m_reader = std::move(reader); }

  // Boot phases, in this order. Each returns false when one of its tables failed; Error() then
  // names the asset, the line and what is wrong, and the boot stops on it.
  bool LoadFirst();
  bool LoadImageText1();
  bool LoadXml1();
  bool LoadXml2();
  bool LoadXml3();
  // All five phases; stops at the first failure.
  bool LoadAll();

  const std::optional<LoadError>& Error() const { return m_error; }

  // The code texts' Get, for the many callers that only need that.
  std::string Code(std::string_view key) const;
  std::string Code(std::string_view key, const std::vector<eng::text::FormatArg>& args) const;
  // The image text of a label name, nothing when there is none.
  const Translate* ImageText(std::string_view key) const;

  // Never null: empty tables until their phase loads them.
  std::unique_ptr<IngameText> m_codeText;
  TextDictionary m_imageText;
  std::unique_ptr<IngameText> m_imageText_store;
  std::unique_ptr<IngameText> m_imageText_prologue;
  std::unique_ptr<IngameText> m_imageText_init;
  std::unique_ptr<IngameText> m_imageText_ingame;
  std::unique_ptr<IngameText> m_imageText_ingame2;
  std::unique_ptr<IngameText> m_imageText_ingame3;
  std::unique_ptr<Ending> m_normal;
  std::unique_ptr<Ending> m_special;
  std::unique_ptr<Affirmation> m_affir;
  std::unique_ptr<Evidence> m_evidence;
  std::unique_ptr<Fight> m_fight;
  std::unique_ptr<FightWord> m_fightword;
  std::unique_ptr<Hint> m_hint;
  std::unique_ptr<Item> m_item;
  std::unique_ptr<MiniGame> m_miniGame;
  std::unique_ptr<Monologue> m_monologue;
  std::unique_ptr<MovingTalk> m_movingTalk;
  std::unique_ptr<NPC> m_npc;
  std::unique_ptr<Partner> m_partner;
  std::unique_ptr<PartnerAnswer> m_partnerAnswer;
  std::unique_ptr<Place> m_place;
  std::unique_ptr<Player> m_player;
  std::unique_ptr<Recollect> m_recollect;
  std::unique_ptr<RecollectionTalk> m_recollectTalk;
  std::unique_ptr<Touch> m_touch;
  std::unique_ptr<Tutorial> m_tutorial;

 private:
  Manager();
  // Builds one table and keeps the first failure.
  template <class T, class... A>
  bool Make(std::unique_ptr<T>& slot, A&&... args);

  ResourceReader m_reader;
  std::optional<LoadError> m_error;
};

// Resets every piece of content state a game world holds: the manager, the language source,
// the text warning hook, the partner-name source of GameString, the diagnostic label and the
// screen half-width. The world calls it when it starts, so each test begins from nothing.
void ResetContentState();

}  // namespace TextData
