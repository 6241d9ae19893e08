/*
 * Keeps one set of content tables per game world and fills it phase by phase. The manager starts
 * with empty tables; each load phase swaps in tables read through the current reader, and LoadAll
 * chains the phases until one fails. A custom reader therefore has to be set before the phases
 * run. The first request for the manager also registers the cleanup that drops it, along with the
 * content state kept in statics, when the world ends.
 */
#include "game/content/manager.h"

#include "engine/core/log.h"
#include "game/core/world.h"
#include "game/content/game_string.h"
#include "game/content/game_value.h"
#include "game/content/profile_text.h"

namespace TextData {

namespace {
// The instance belongs to the running game world; the world puts the content state back when
// it ends, so the next world (a test, a second boot) starts from nothing.
struct Slot_ {
  std::unique_ptr<Manager> manager;
};
// The cleanup is registered only when the holder is first made. After DestroyInstance the holder
// stays with a null manager, so a later CreateInstance refills it without registering a second
// time.
std::unique_ptr<Manager>& Slot() {
  game::World& world = game::World::Current();
  if (Slot_* s = world.Find<Slot_>()) return s->manager;
  world.AtEnd(ResetContentState);
  return world.Create<Slot_>().manager;
}
// Looks without creating, so asking whether there is a manager neither makes a holder nor
// registers the cleanup. Null covers both no holder and an emptied one.
Manager* Existing() {
  Slot_* s = game::World::Current().Find<Slot_>();
  return s ? s->manager.get() : nullptr;
}
}  // namespace

Manager::Manager() : m_reader(AssetsReader()) {
  // Until its phase has run every table is there and empty: a piece of the game that reads one
  // early (or a test world with no content) finds no rows rather than nothing.
  const ResourceReader none;
  m_codeText = std::make_unique<IngameText>("code_text0", none);
  // The six image tables write into one m_imageText, which is declared before them and so outlives
  // them on destruction.
  m_imageText_store = std::make_unique<IngameText>("image_text_store0", none, m_imageText);
  m_imageText_prologue = std::make_unique<IngameText>("image_text_prologue0", none, m_imageText);
  m_imageText_init = std::make_unique<IngameText>("image_text_init0", none, m_imageText);
  m_imageText_ingame = std::make_unique<IngameText>("image_text_ingame0", none, m_imageText);
  m_imageText_ingame2 = std::make_unique<IngameText>("image_text_1_ingame0", none, m_imageText);
  m_imageText_ingame3 = std::make_unique<IngameText>("image_text_2_ingame0", none, m_imageText);
  m_normal = std::make_unique<Ending>("ending_normal", "normal", none);
  m_special = std::make_unique<Ending>("ending_special", "special", none);
  m_affir = std::make_unique<Affirmation>("affirmation", none);
  m_evidence = std::make_unique<Evidence>("evidence", none);
  m_fight = std::make_unique<Fight>("fight", none);
  m_fightword = std::make_unique<FightWord>("fight_word0", none);
  m_hint = std::make_unique<Hint>("hint", none);
  m_item = std::make_unique<Item>("item", none);
  m_miniGame = std::make_unique<MiniGame>("minigame", none);
  m_monologue = std::make_unique<Monologue>("monologue", none);
  m_movingTalk = std::make_unique<MovingTalk>("movingtalk", none);
  m_npc = std::make_unique<NPC>("npc", none);
  m_partner = std::make_unique<Partner>("partner", none);
  m_partnerAnswer = std::make_unique<PartnerAnswer>("partner_answer", none);
  m_place = std::make_unique<Place>("place", none);
  m_player = std::make_unique<Player>("player", none);
  m_recollect = std::make_unique<Recollect>("recollect", none);
  m_recollectTalk = std::make_unique<RecollectionTalk>("recollection_talk", none);
  m_touch = std::make_unique<Touch>("touch", none);
  m_tutorial = std::make_unique<Tutorial>("tutorial", none);
}

Manager& Manager::CreateInstance() {
  auto& slot = Slot();
  // Plain new because the constructor is private and std::make_unique could not reach it.
  if (!slot) slot.reset(new Manager());
  return *slot;
}

Manager& Manager::Instance() {
  return CreateInstance();
}
// True as soon as the manager exists, even if no phase has run; lookups may still find empty
// tables.
bool Manager::HasInstance() { return Existing() != nullptr; }
void Manager::DestroyInstance() {
  if (Existing()) Slot().reset();
}

// The new table replaces the old one before the check, so a failed table stays in its slot and
// pointers into the old one dangle either way. Forwarding passes m_reader as an lvalue, leaving it
// usable for the next table, and lets m_imageText bind by reference. Later failures are logged,
// but m_error keeps the first.
template <class T, class... A>
bool Manager::Make(std::unique_ptr<T>& slot, A&&... args) {
  slot = std::make_unique<T>(std::forward<A>(args)...);
  if (slot->Ok()) return true;
  if (!m_error) m_error = slot->Error();
  eng::Log::Write("[TextData] " + slot->Error()->Message());
  return false;
}

bool Manager::LoadFirst() {
  return Make(m_codeText, "code_text0", m_reader);
}

bool Manager::LoadImageText1() {
  // A key already present fails a load, so a repeated run would collide with its own earlier
  // entries. Clearing also invalidates pointers handed out by ImageText.
  m_imageText.clear();
  return Make(m_imageText_store, "image_text_store0", m_reader, m_imageText) &&
         Make(m_imageText_prologue, "image_text_prologue0", m_reader, m_imageText) &&
         Make(m_imageText_init, "image_text_init0", m_reader, m_imageText) &&
         Make(m_imageText_ingame, "image_text_ingame0", m_reader, m_imageText) &&
         Make(m_imageText_ingame2, "image_text_1_ingame0", m_reader, m_imageText) &&
         Make(m_imageText_ingame3, "image_text_2_ingame0", m_reader, m_imageText);
}

bool Manager::LoadXml1() {
  return Make(m_normal, "ending_normal", "normal", m_reader) &&
         Make(m_special, "ending_special", "special", m_reader) &&
         Make(m_affir, "affirmation", m_reader);
}

bool Manager::LoadXml2() {
  // The && chain stops at the first failure: on a first boot, if "fight" fails, "evidence" is
  // loaded while "fight_word0" to "npc" keep their empty tables.
  return Make(m_evidence, "evidence", m_reader) && Make(m_fight, "fight", m_reader) &&
         Make(m_fightword, "fight_word0", m_reader) && Make(m_hint, "hint", m_reader) &&
         Make(m_item, "item", m_reader) && Make(m_miniGame, "minigame", m_reader) &&
         Make(m_monologue, "monologue", m_reader) && Make(m_movingTalk, "movingtalk", m_reader) &&
         Make(m_npc, "npc", m_reader);
}

bool Manager::LoadXml3() {
  return Make(m_partner, "partner", m_reader) &&
         Make(m_partnerAnswer, "partner_answer", m_reader) && Make(m_place, "place", m_reader) &&
         Make(m_player, "player", m_reader) && Make(m_recollect, "recollect", m_reader) &&
         Make(m_recollectTalk, "recollection_talk", m_reader) && Make(m_touch, "touch", m_reader) &&
         Make(m_tutorial, "tutorial", m_reader);
}

bool Manager::LoadAll() {
  return LoadFirst() && LoadImageText1() && LoadXml1() && LoadXml2() && LoadXml3();
}

std::string Manager::Code(std::string_view key) const {
  if (!m_codeText) {
    eng::Log::Write("[TextData] no code texts loaded for " + std::string(key));
    return {};
  }
  return m_codeText->Get(key);
}

std::string Manager::Code(std::string_view key,
                          const std::vector<eng::text::FormatArg>& args) const {
  return eng::text::Format(Code(key), args);
}

// The pointer aims into the map and survives later insertions, but not a new LoadImageText1 or the
// end of the manager.
const Translate* Manager::ImageText(std::string_view key) const {
  auto it = m_imageText.find(key);
  return it == m_imageText.end() ? nullptr : &it->second;
}

void ResetContentState() {
  Manager::DestroyInstance();
  Language::Reset();
  SetTextWarningHook(nullptr);
  // The source is a static that would outlive the world; once cleared, CurrentPartner gives empty
  // names.
  GameString::SetPartnerSource(nullptr);
  ProfileText::Destroy();
  GameValue::Reset();
}

}  // namespace TextData
