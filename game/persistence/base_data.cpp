/*
 * Holds the device record and the player record in memory and carries them between their files,
 * the cloud object and the rest of the game. Setup starts both records fresh, then Init_Local and
 * Init replace them with what the files hold, and Init also sets the cloud object that uploads go
 * through. Changes are made in memory first and last only once SaveLocal or SaveCloud writes the
 * whole record. UI, sign-in and story state are reached through Hooks, and the optional ones are
 * tested before use.
 */
#include "game/persistence/base_data.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/content/game_value.h"
#include "game/content/translate.h"
#include "game/persistence/json_text.h"
#include "game/persistence/memory_storage.h"
#include "game/persistence/records/game_data.h"

namespace BaseData {

// Storage, clock and language are each taken from the platform on their own, so one missing
// service doesn't stop the others being used. A missing storage or clock is replaced by one this
// manager owns, and Setup comes last because it needs both.
Manager::Manager() {
  std::string language = "ko-KR";
  if (eng::Engine::HasCurrent()) {
    eng::Platform& p = eng::Engine::Current().GetPlatform();
    if (p.storage) m_storage = p.storage.get();
    if (p.clock) m_clock = p.clock.get();
    if (p.device) language = p.device->SystemLanguage();
  }
  if (!m_storage) {
    m_ownStorage = std::make_unique<Save::MemoryStorage>();
    m_storage = m_ownStorage.get();
  }
  if (!m_clock) {
    m_ownClock = std::make_unique<eng::SystemClock>();
    m_clock = m_ownClock.get();
  }
  Setup(language);
}

// Both references are kept as plain pointers, so the storage and clock must outlive the manager.
Manager::Manager(eng::Storage& storage, eng::Clock& clock, std::string systemLanguage)
    : m_storage(&storage), m_clock(&clock) {
  Setup(std::move(systemLanguage));
}

Manager& Manager::CreateInstance(eng::Storage& storage, eng::Clock& clock,
                                 std::string systemLanguage) {
  return game::World::Current().Create<Manager>(storage, clock, std::move(systemLanguage));
}

void Manager::Setup(std::string systemLanguage) {
  m_local = LocalData::Fresh(LocalNow(), systemLanguage);
  m_cloud = Cloud{};
  // The file objects get these checks to judge raw bytes: each decodes the record, keeps only the
  // status and drops the value.
  auto localGood = [](std::span<const uint8_t> b) { return Codec::DecodeLocalData(b).status; };
  auto cloudGood = [](std::span<const uint8_t> b) { return Codec::DecodeCloud(b).status; };
  m_local_io.emplace(*m_storage, kConfigFile, localGood);
  m_cloud_io.emplace(*m_storage, kCloudFile, cloudGood);
  Init_CameraGray();
  // Every text is shown in the device record's language from now on.
  TextData::Language::SetSource([this] { return m_local.m_language; });
  // The scene is remembered so that the destructor can withdraw "records" from the same one. The
  // published lambda captures this.
  if (eng::Engine::HasCurrent()) {
    m_published = &eng::Engine::Current().GetScene();
    m_published->Publish("records", [this] { return StateJson(); });
  }
}

Manager::~Manager() {
  // The language source captures this, so it is cleared before the manager goes.
  TextData::Language::SetSource({});
  m_camera_gray = 1;
  // The stored pointer is compared before it is used, so a scene that is no longer the engine's
  // current one is never touched.
  if (m_published && eng::Engine::HasCurrent() && &eng::Engine::Current().GetScene() == m_published)
    m_published->Unpublish("records");
}

std::string Manager::StateJson() const {
  auto list = [](const auto& items, auto text) {
    std::string out = "[";
    // The size is 1 while only "[" is there, so the comma starts with the second item: 3 and 5
    // give "[3,5]", an empty list "[]".
    for (const auto& item : items) (out += out.size() > 1 ? "," : "") += text(item);
    return out + "]";
  };
  auto str = [](const std::string& s) { return Save::JsonString(s); };
  std::string endings =
      list(m_cloud.m_EndingData.Entries(), [&](const EndingMap::Entry& e) { return str(e.first); });
  std::string evidence = list(m_cloud.m_lastEvidence, [](int32_t i) { return std::to_string(i); });
  return std::string("{\"local\":{\"sound\":") + (m_local.isSoundOn ? "true" : "false") +
         ",\"language\":" + str(m_local.m_language) +
         ",\"adCount\":" + std::to_string(m_local.m_advertising_count) +
         ",\"lawyerVisited\":" + (m_local.m_isVisitLawyerOffice ? "true" : "false") +
         "},\"cloud\":{\"endings\":" + endings +
         ",\"crystals\":" + std::to_string(m_cloud.m_crystal) +
         ",\"lawyerHired\":" + (m_cloud.m_isHiredLawyer ? "true" : "false") +
         ",\"hints\":" + list(m_cloud.m_hint, str) + ",\"carriedEvidence\":" + evidence + "}}";
}

int64_t Manager::LocalNow() const {
  return m_clock->LocalTicks(m_clock->Now());
}

// --- files ------------------------------------------------------------------------------------

void Manager::Init_Local() {
  bool hasLanguage = false;
  auto read = Save::ReadWithFallback(*m_local_io, [&](std::span<const uint8_t> bytes) {
    return Codec::DecodeLocalData(bytes, &hasLanguage);
  });
  if (!read.ok()) return;  // a first start, or nothing usable: the fresh record stays
  m_local.Init(*read.value, LocalNow(), hasLanguage);
}

void Manager::Init(CloudSync* cloud) {
  // Set before the read, so a missing or unusable file still leaves a working cloud object. It is
  // not owned.
  m_cloud_object = cloud ? cloud : &m_nullSync;
  CloudPresence presence;
  auto read = Save::ReadWithFallback(*m_cloud_io, [&](std::span<const uint8_t> bytes) {
    return Codec::DecodeCloud(bytes, &presence);
  });
  if (!read.ok()) return;
  // The new record is built aside because the names held now are still needed from m_cloud below.
  Cloud next = std::move(*read.value);
  // A record from before the statement existed keeps the statement held now.
  if (!presence.partnerName) next.m_affidavit_partnerName = m_cloud.m_affidavit_partnerName;
  if (!presence.nickName) next.m_affidavit_nickName = m_cloud.m_affidavit_nickName;
  m_cloud = std::move(next);
}

// Unusable bytes return false and leave the player record as it was. On success only memory
// changes; the file follows with the next SaveCloud.
bool Manager::InitFromCloud(std::span<const uint8_t> bytes) {
  CloudPresence presence;
  Save::Decoded<Cloud> read = Codec::DecodeCloud(bytes, &presence);
  if (!read.ok()) return false;
  Cloud next = std::move(*read.value);
  if (!presence.partnerName) next.m_affidavit_partnerName = m_cloud.m_affidavit_partnerName;
  if (!presence.nickName) next.m_affidavit_nickName = m_cloud.m_affidavit_nickName;
  m_cloud = std::move(next);
  return true;
}

bool Manager::SaveLocal() {
  if (Hooks::Get().soundOn) m_local.isSoundOn = Hooks::Get().soundOn();
  return m_local_io->Write(Codec::ToBytes(m_local));
}

// The result tells only whether the local file was written. With isRequest the callback is handed
// to the upload, otherwise it runs at once, even after a failed write.
bool Manager::SaveCloud(std::function<void()> callback, bool isRequest) {
  bool stored = m_cloud_io->Write(Codec::ToBytes(m_cloud));
  if (isRequest) {
    m_cloud_object->Upload(m_cloud, std::move(callback));
  } else if (callback) {
    callback();
  }
  return stored;
}

void Manager::LoadAllCloud() {
  m_cloud_object->LoadAll();
}

void Manager::SaveAllCloud() {
  m_cloud_object->SaveAll();
}

bool Manager::CheckInternet(std::function<void()> onClose) {
  return m_cloud_object->CheckInternet(std::move(onClose));
}

void Manager::Close() {
  SaveLocal();
}

// --- device record ----------------------------------------------------------------------------

void Manager::ChangeLanguage(std::string language) {
  m_local.ChangeLangugae(std::move(language));
  SaveLocal();
}

void Manager::SoundChanged(bool on) {
  // Stored at once: a phone often ends the process without a quit.
  m_local.isSoundOn = on;
  // Written directly, since SaveLocal would first replace the value just set with the soundOn
  // hook's answer.
  m_local_io->Write(Codec::ToBytes(m_local));
}

bool Manager::CheckAdvertis() {
  return m_local.CheckAdvertis(LocalNow());
}

void Manager::UseAdvertis() {
  // Stops at zero: 1 becomes 0 and 0 stays 0.
  m_local.m_advertising_count = std::max(0, m_local.m_advertising_count - 1);
  SaveLocal();
}

// True on the first visit only; later calls return false and write nothing.
bool Manager::VisitLawyerOffice() {
  if (m_local.m_isVisitLawyerOffice) return false;
  m_local.m_isVisitLawyerOffice = true;
  SaveLocal();
  return true;
}

// --- player record ----------------------------------------------------------------------------

void Manager::SaveEnding(const std::string& endingName, const std::string& partner, bool isMan) {
  // An empty name adds no ending, but the record is still written, including evidence set earlier
  // by SaveEvidence.
  if (!endingName.empty()) m_cloud.SaveEnding(endingName, partner, isMan);
  SaveCloud();
}

void Manager::SaveEvidence(const Save::ElemList<Save::StringElem>& evidence) {
  m_cloud.SaveEvidence(evidence);
}

// Changes memory and the counter only; the caller saves.
void Manager::Plus_Crystal(int32_t n) {
  m_cloud.Plus_Crystal(n);
  if (Hooks::Get().crystalCounter) Hooks::Get().crystalCounter(true);
}

void Manager::Update_CrystalUI() {
  if (Hooks::Get().crystalCounter) Hooks::Get().crystalCounter(false);
}

void Manager::Init_Crystal() {
  m_cloud.Init_Crystal();
  Update_CrystalUI();
}

bool Manager::IsGiveOneDayCrystal() const {
  return m_cloud.IsGiveOneDayCrystal(LocalNow());
}

void Manager::GiveOneDayCrystal() {
  m_cloud.GiveOneDayCrystal(LocalNow());
  if (Hooks::Get().crystalCounter) Hooks::Get().crystalCounter(true);
  SaveCloud();
}

void Manager::HireLawyer() {
  m_cloud.HireLawyer();
  SaveCloud();
}

void Manager::FireLawyer() {
  m_cloud.FireLawyer();
  SaveCloud();
}

void Manager::BuyEnding(const std::string& endingName, const std::string& partner, bool isMan,
                        int32_t price) {
  // Goes to the record directly, so the counter hook is called once, by Update_CrystalUI with
  // false. A price of 30 adds -30.
  m_cloud.Plus_Crystal(-price);
  m_cloud.SaveEnding(endingName, partner, isMan);
  Update_CrystalUI();
  SaveCloud({}, true);
}

void Manager::BuyHint(const std::string& endingName, int32_t price) {
  m_cloud.Plus_Crystal(-price);
  // A name already in the list is not added again.
  if (!HasHint(endingName)) m_cloud.m_hint.push_back(endingName);
  Update_CrystalUI();
  SaveCloud({}, true);
}

bool Manager::HasHint(std::string_view endingName) const {
  return std::find(m_cloud.m_hint.begin(), m_cloud.m_hint.end(), endingName) !=
         m_cloud.m_hint.end();
}

void Manager::AnswerCarryOver(bool yes) {
  m_cloud.m_getLast = yes;
  if (!yes) m_cloud.m_lastEvidence.clear();
  SaveCloud();  // "yes" too, or a restart would forget the answer
}

// Draws three entries from a copy, so the record keeps its list; fewer than three give an empty
// result. Each pick is erased, so no position is drawn twice: from 4, 7, 9, 2 the picks 1, 0, 1
// give 7, 4, 2.
std::vector<int32_t> Manager::CarriedEvidence(eng::Random& random) const {
  std::vector<int32_t> pool = m_cloud.m_lastEvidence;
  std::vector<int32_t> out;
  if (pool.size() < 3) return out;
  for (int i = 0; i < 3; ++i) {
    int pick = random.Range(0, int(pool.size()));
    out.push_back(pool[size_t(pick)]);
    pool.erase(pool.begin() + pick);
  }
  return out;
}

void Manager::CheckAffidavit() {
  // Without the hook, or while it answers false, the old statement stays untouched.
  if (!Hooks::Get().allRecollected || !Hooks::Get().allRecollected()) return;
  m_cloud.m_affidavit_date =
      Save::Nrbf::DateTime::Make(uint64_t(LocalNow()), Save::Nrbf::DateTime::Local);
  std::optional<std::string> name;
  if (Hooks::Get().signedIn) name = Hooks::Get().signedIn();
  // Two spaces stand in when there is no hook or no name; an empty name is kept as given.
  m_cloud.m_affidavit_nickName = name ? *name : "  ";
  m_cloud.m_affidavit_partnerName = Hooks::Get().partnerName ? Hooks::Get().partnerName() : "";
  SaveCloud();
}

// --- grey factor ------------------------------------------------------------------------------

void Manager::GrayView(int v) {
  // 0 gives 1, 1 gives 0.5 and every other value, negatives too, gives 0. The factor is kept even
  // with no engine to pass it to.
  m_camera_gray = v == 0 ? 1.0f : v == 1 ? 0.5f : 0.0f;
  if (eng::Engine::HasCurrent()) eng::Engine::Current().SetGrey(m_camera_gray);
}

void Manager::Init_CameraGray() {
  GrayView(0);
}

}  // namespace BaseData
