// BaseData.Manager: owner of the device record ("config") and the player record ("cloud"),
// every operation that changes them and stores them, and the screen's grey factor.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/platform/services.h"
#include "engine/scene/scene.h"
#include "game/core/world.h"
#include "game/persistence/record_file.h"
#include "game/persistence/records/base_records.h"

namespace BaseData {

// The cloud sync as this manager calls it. The default does no network work: an upload's
// callback runs at once, downloads change nothing, and the connection check passes.
class CloudSync {
 public:
  virtual ~CloudSync() = default;
  // Uploads the player record ("basedata"), then runs `done`.
  virtual void Upload(const Cloud& cloud, std::function<void()> done) {
    if (done) done();
  }
  virtual void LoadAll() {}
  virtual void SaveAll() {}
  virtual bool CheckInternet(std::function<void()> onClose) { return true; }
};

// What the records read from the pieces above them, installed in the game's "seams" stage; each
// member names the piece whose behaviour it is. Unset ones are left out: the sound switch keeps
// its stored value, no counter is refreshed, nobody is signed in, the statement never completes.
struct Hooks : game::Single<Hooks> {
  // sound: Sound.Manager.IsOn.
  std::function<bool()> soundOn;
  // title: the title page's crystal counter, if shown.
  std::function<void(bool countUp)> crystalCounter;
  // persistence/cloud (not built yet): the game service's player name.
  std::function<std::optional<std::string>()> signedIn;
  // story (the recollections, not built yet): every recollection obtained.
  std::function<bool()> allRecollected;
  // characters (partner): the current partner's name.
  std::function<std::string()> partnerName;
  static Hooks& Get() { return CreateInstance(); }
};

class Manager : public game::Single<Manager> {
 public:
  static constexpr const char* kConfigFile = "config";
  static constexpr const char* kCloudFile = "cloud";

  // The engine's storage, clock and system language (an in-memory folder when none runs).
  Manager();
  Manager(eng::Storage& storage, eng::Clock& clock, std::string systemLanguage);
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;
  static Manager& CreateInstance(eng::Storage& storage, eng::Clock& clock,
                                 std::string systemLanguage);
  using game::Single<Manager>::CreateInstance;

  // Files
  void Init_Local();
  void Init(CloudSync* cloud = nullptr);
  bool SaveLocal();
  bool SaveCloud(std::function<void()> callback = {}, bool isRequest = false);
  // A player record received from the cloud; false (record kept) when it is not one.
  bool InitFromCloud(std::span<const uint8_t> bytes);
  void LoadAllCloud();
  void SaveAllCloud();
  bool CheckInternet(std::function<void()> onClose = {});
  void Close();

  // Device record
  void ChangeLanguage(std::string language);  // and stored
  void SoundChanged(bool on);                 // stored at once, not only at quit
  bool CheckAdvertis();
  // After a rewarded video: one fewer today, stored.
  void UseAdvertis();
  // The first talk about evidence with the lawyer; true only the first time on this device.
  bool VisitLawyerOffice();

  // Player record
  // An ending announced: its entry, the evidence to carry over, stored (even without an ending).
  void SaveEnding(const std::string& endingName, const std::string& partner, bool isMan);
  void SaveEvidence(const Save::ElemList<Save::StringElem>& evidence);
  void Plus_Crystal(int32_t n);
  void Update_CrystalUI();
  std::string GetCrystal() const { return m_cloud.GetCrystal(); }
  void Init_Crystal();
  bool IsGiveOneDayCrystal() const;
  void GiveOneDayCrystal();
  void HireLawyer();
  void FireLawyer();
  // Album purchases: stored and uploaded.
  void BuyEnding(const std::string& endingName, const std::string& partner, bool isMan,
                 int32_t price);
  void BuyHint(const std::string& endingName, int32_t price);
  bool HasHint(std::string_view endingName) const;
  // The carry-over question is asked when more than two evidence were kept.
  bool AskCarryOver() const { return m_cloud.m_lastEvidence.size() > 2; }
  bool AnyEndingGot() const { return !m_cloud.m_EndingData.empty(); }
  void AnswerCarryOver(bool yes);
  // Three positions drawn without repeats, or nothing when fewer than three were kept.
  std::vector<int32_t> CarriedEvidence(eng::Random& random) const;
  void CheckAffidavit();

  // Grey factor: 1 full colour, 0.5 for v = 1, 0 otherwise.
  static void GrayView(int v);
  static void Init_CameraGray();
  static inline float m_camera_gray = 1;

  // The records for dumps: the device's switches and what the player has earned.
  std::string StateJson() const;

  int64_t LocalNow() const;

  LocalData m_local;
  Cloud m_cloud;

 private:
  void Setup(std::string systemLanguage);

  std::unique_ptr<eng::Storage> m_ownStorage;
  std::unique_ptr<eng::Clock> m_ownClock;
  eng::Storage* m_storage = nullptr;
  eng::Clock* m_clock = nullptr;
  std::optional<Save::RecordFile> m_local_io;
  std::optional<Save::RecordFile> m_cloud_io;
  CloudSync m_nullSync;
  CloudSync* m_cloud_object = &m_nullSync;
  eng::Scene* m_published = nullptr;  // the scene our state is published on
};

}  // namespace BaseData
