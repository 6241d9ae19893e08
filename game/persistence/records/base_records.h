// The records that outlive a playthrough: the device record (BaseData.LocalData, "config") and
// the player record (BaseData.Cloud, "cloud"), with their encoders and binders.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/persistence/nrbf/bind.h"
#include "game/persistence/nrbf/model.h"
#include "game/persistence/records/decoded.h"
#include "game/persistence/records/elem_list.h"

namespace Save {
struct StringElem;
}

namespace BaseData {

inline constexpr int64_t kTicksPerDay = 864'000'000'000;

// One ending got: the partner's name and the player's sex in that playthrough.
struct EndingData {
  std::string playerName = "없음";
  bool playerIsMan = true;
  bool operator==(const EndingData&) const = default;
};

// The endings got by name, in the order first got; overwriting keeps an entry's place.
class EndingMap {
 public:
  using Entry = std::pair<std::string, EndingData>;

  void Set(std::string name, EndingData data);
  const EndingData* Find(std::string_view name) const;
  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  void clear() { m_entries.clear(); }
  const std::vector<Entry>& Entries() const { return m_entries; }
  bool operator==(const EndingMap&) const = default;

 private:
  std::vector<Entry> m_entries;
};

// The device record, file "config".
struct LocalData {
  bool isSoundOn = true;
  Save::Nrbf::DateTime m_advertising_date;  // local wall-clock ticks, kind Local
  int32_t m_advertising_count = 5;          // GameValue::Advertis_Max
  bool m_isVisitLawyerOffice = false;
  std::string m_language = "korean";

  // A fresh record: `now` in local ticks; Japanese when the system language is.
  static LocalData Fresh(int64_t localTicksNow, std::string_view systemLanguage);

  // Takes a stored record as the boot does: the sound switch, the counter refilled when a whole
  // day has passed since its last refill (and capped), the lawyer visit and the language.
  void Init(const LocalData& stored, int64_t localTicksNow, bool hasLanguage);
  void ChangeLangugae(std::string language) { m_language = std::move(language); }
  // Refills the counter when a whole day has passed; true while rewarded videos are left.
  bool CheckAdvertis(int64_t localTicksNow);

  bool operator==(const LocalData&) const = default;
};

// The player record, file "cloud" and the cloud's "basedata".
struct Cloud {
  EndingMap m_EndingData;
  int32_t m_crystal = 0;
  bool m_isHiredLawyer = false;
  std::vector<int32_t> m_lastEvidence;
  Save::Nrbf::DateTime m_oneday_crystal;
  bool m_getLast = false;
  std::string m_affidavit_partnerName;
  std::string m_affidavit_nickName;  // empty: no statement yet
  Save::Nrbf::DateTime m_affidavit_date;
  std::vector<std::string> m_hint;

  static constexpr int32_t kOneDayCrystal = 10;

  void SaveEnding(std::string endingName, std::string partner, bool isMan);
  // Positions of the evidence obtained (state 1 or 3), in list order.
  void SaveEvidence(const Save::ElemList<Save::StringElem>& evidence);
  void Plus_Crystal(int32_t n);
  void Init_Crystal() { m_crystal = 0; }
  // "1,234".
  std::string GetCrystal() const;
  // Given today when today's date is not after the date part of the last gift.
  bool IsGiveOneDayCrystal(int64_t localTicksNow) const;
  void GiveOneDayCrystal(int64_t localTicksNow);
  void HireLawyer() { m_isHiredLawyer = true; }
  void FireLawyer() { m_isHiredLawyer = false; }

  bool operator==(const Cloud&) const = default;
};

// Which of a read player record's members were there; init_data treats absent ones apart.
struct CloudPresence {
  bool partnerName = false;
  bool nickName = false;
};

namespace Codec {

inline constexpr std::string_view kEndingData = "BaseData.EndingData";
inline constexpr std::string_view kLocalData = "BaseData.LocalData";
inline constexpr std::string_view kCloud = "BaseData.Cloud";

Save::Nrbf::Object& Encode(Save::Nrbf::Graph& g, const EndingData& e);
Save::Nrbf::Object& Encode(Save::Nrbf::Graph& g, const LocalData& d);
Save::Nrbf::Object& Encode(Save::Nrbf::Graph& g, const Cloud& c);

// Members present overwrite `into`, absent ones leave it.
bool Bind(const Save::Nrbf::Record& r, EndingData& into, std::string& error);
bool Bind(const Save::Nrbf::Record& r, LocalData& into, std::string& error,
          bool* hasLanguage = nullptr);
bool Bind(const Save::Nrbf::Record& r, Cloud& into, std::string& error,
          CloudPresence* presence = nullptr);

std::vector<uint8_t> ToBytes(const LocalData& d);
std::vector<uint8_t> ToBytes(const Cloud& c);

// From a fresh record; `hasLanguage`/`presence` report the members init needs to know of.
Save::Decoded<LocalData> DecodeLocalData(std::span<const uint8_t> bytes,
                                         bool* hasLanguage = nullptr);
Save::Decoded<Cloud> DecodeCloud(std::span<const uint8_t> bytes, CloudPresence* presence = nullptr);

}  // namespace Codec
}  // namespace BaseData
