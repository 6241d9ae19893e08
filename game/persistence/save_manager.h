// Save.Manager: the live game-state record with the elements the content managers register at
// boot, the four slot files, saving into a slot, choosing a slot's record and copying it back.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/platform/services.h"
#include "engine/scene/scene.h"
#include "game/core/world.h"
#include "game/persistence/record_file.h"
#include "game/persistence/records/game_data.h"

namespace Save {

// One slot: the record last read from its file and its changed mark.
struct Info {
  std::optional<GameData> m_data;
  bool isSaved = true;  // written since last read: the first refresh reads every file
  int count = 0;        // evidence found in m_data
};

// What a slot row shows, as data: the texts when the code texts are loaded, the numbers always.
struct SlotRow {
  int number = 0;
  bool empty = true;
  int day = 0;
  int evidence = 0;
  int64_t time_now = 0;
  std::string title;         // "save_auto", "save_number" i
  std::string dayText;       // "save_month_weekday"/"save_month_weekend" with the week
  std::string dateText;      // GetTime()
  std::string evidenceText;  // "save_evidence" with the count
};

// The saves' calls up to the subsystems that own what a record holds, installed in the game's
// "seams" stage; each member names the piece whose behaviour it is. Unset writers write
// nothing; an unset check accepts every record.
struct Hooks : game::Single<Hooks> {
  // ---- the steps of a save
  // characters (player): position, situation, mood, money, affection...
  std::function<void(GameData&)> player;
  // characters (partner): location state and position.
  std::function<void(GameData&)> partner;
  // flow (day cycle): day, time of day, flow count, speed.
  std::function<void(GameData&)> timeFlow;
  // flow (day cycle): the places of the day's walk in walking order, each having written its
  // own element.
  std::function<std::vector<std::string>()> walk;

  // ---- loading
  // world (not wired yet): resets every place before a load (the touches are reset here).
  std::function<void()> resetPlaces;
  // flow (not wired yet): checks a chosen record against the day rows; an empty answer
  // accepts it.
  std::function<std::string(const GameData&)> check;
  // title: the save panels' load accepted the record of `slot` (it is Manager::m_select).
  std::function<void(int slot)> loadChosen;

  static Hooks& Get() { return CreateInstance(); }
};

class Manager : public game::Single<Manager> {
 public:
  static constexpr int kSlots = 4;
  static constexpr std::array<const char*, kSlots> kSlotFiles = {"auto", "1", "2", "3"};
  static constexpr int32_t kRecollectNew = 10000;

  // The engine's storage and clock (an in-memory folder when none runs).
  Manager();
  Manager(eng::Storage& storage, eng::Clock& clock);
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;
  static Manager& CreateInstance(eng::Storage& storage, eng::Clock& clock);
  using game::Single<Manager>::CreateInstance;

  // Registration at boot, once per content row; false (logged) for a duplicate name.
  bool AddEvidence(std::shared_ptr<StringElem> elem);
  bool AddItem(std::shared_ptr<StringElem> elem);
  bool AddFight(std::shared_ptr<StringElem> elem);
  bool AddAffirmation(std::shared_ptr<StringElem> elem);
  // A place enters m_data.m_place only while it is in the day's walk.
  bool AddPlace(std::shared_ptr<PlaceElem> elem);
  bool AddTouch(std::string_view placeName, std::shared_ptr<TouchElem> elem);
  PlaceElem* FindPlace(std::string_view name) const;

  // A new game.
  void StartData(std::string partnerName, bool isMan);

  // Slots
  bool IsSaved(int number) const;
  // Fills the record from the game and writes it; false (logged, slot unchanged) on failure.
  bool Save(int number);
  // Chooses a slot's record for loading; false for an empty slot or a record that cannot be
  // applied (logged), and then nothing changes.
  bool Load(int number);
  void LoadData1();
  void LoadData2();
  // Re-reads every slot marked changed.
  void LoadFromIO();
  const Info& Slot(int number) const { return m_info.at(size_t(number)); }
  // The rows of the slot panels, refreshed first.
  std::array<SlotRow, kSlots> Rows();
  // The four slots' records for an upload, refreshed first.
  AllData& MakeAllData();
  void CloseIO() {}

  // The slots for dumps: per slot empty, day, time of day and evidence found.
  std::string StateJson();

  // Why a record cannot be applied to the content registered now; empty when it can.
  std::string Validate(const GameData& d) const;

  GameData m_data;
  std::array<Info, kSlots> m_info;
  AllData m_allData;
  std::optional<GameData> m_select;
  int m_overwrite_number = -1;

  using ElemMap = std::map<std::string, std::shared_ptr<StringElem>, std::less<>>;
  ElemMap m_dic_evidence, m_dic_item, m_dic_fight, m_dic_affirmation;
  std::map<std::string, std::shared_ptr<PlaceElem>, std::less<>> m_dic_place;

 private:
  bool Register(ElemMap& map, ElemList<StringElem>& list, std::shared_ptr<StringElem> elem,
                const char* what);
  void Refresh(int number);
  void Setup();

  std::unique_ptr<eng::Storage> m_ownStorage;
  std::unique_ptr<eng::Clock> m_ownClock;
  eng::Storage* m_storage = nullptr;
  eng::Clock* m_clock = nullptr;
  std::vector<RecordFile> m_io;
  eng::Scene* m_published = nullptr;  // the scene our state is published on
};

}  // namespace Save
