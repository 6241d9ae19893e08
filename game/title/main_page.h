// The main page: the hub between the title and play, and the loading page that builds play.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/script.h"
#include "game/core/world.h"

namespace Save {
struct GameData;
}
namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace MainPage {

// Title buttons whose targets belong to other pieces, installed in the game's "seams" stage;
// each member names the piece whose behaviour it is.
struct Hooks : game::Single<Hooks> {
  // endings: the album view, and the ending-condition list.
  std::function<void()> album;
  std::function<void()> conditions;
  // sound: sound on and off.
  std::function<void()> sound;
  // persistence (the save panels): the load panel of the save slots.
  std::function<void()> loadPanel;
  // title (the prologue, not built yet): the new game through the prologue; until it exists
  // "new" starts a direct new game.
  std::function<void(bool isGetEvidence)> prologue;
  // store (not built yet): opens the store from the title, not in play, and the title waits
  // for it to close; until then the store button only logs.
  std::function<void()> openStore;
  static Hooks& Get() { return CreateInstance(); }
};

// The loading page's logic: the background walk over the places and the in-game state set up.
class Loading {
 public:
  void Connect(eng::Node& page);
  void ConnectInGame(eng::Node& inGame);
  void Start();  // a new game
  void Load();   // the saved game chosen in Save::Manager
  void Close();
  void InitLoad();
  void BackGround();
  // Shows the next place; false once every place was shown (the last one hidden again).
  bool NextBackGround();
  void PlayingData();
  void End();
  void NewGameData();
  void Load1(const Save::GameData& record);
  void Load2(const Save::GameData& record);
  void Load3(const Save::GameData& record);

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_inGame = nullptr;
  eng::Node* m_place = nullptr;
  eng::Node* m_player = nullptr;
  int m_place_count = 0;
  int m_place_max = 0;
};

class Manager : public game::Single<Manager> {
 public:
  void Connect(eng::Node& mainPage);
  void ConnectMainGame(eng::Node& mainGame);
  void DataInitEnd();
  void NewGame(bool isGetEvidence);
  void DirectNewGame();
  void StartInfo();
  void OpenInfo();
  void closeInfo();
  void LoadingClose();
  void OpenInGame();
  void CloseInGame();
  void MainPageFromInGame();
  // The saved game Save::Manager::Load chose, from the title or from play.
  void Load();
  void UISoundOn();
  void UISoundOff();

  // "startup", "title", "loading", "ingame" or "" (nothing shown yet).
  std::string Page() const;

  Loading m_loading;
  eng::Node* m_root = nullptr;
  eng::Node* m_info = nullptr;
  eng::Node* m_initPage = nullptr;
  eng::Node* m_start = nullptr;
  eng::Sprite* m_sound = nullptr;
  eng::Node* m_inGame = nullptr;
  eng::Node* m_inGame_updater = nullptr;
  bool isDirectPlay = false;
  bool m_isGetEvidence = false;
  // LoadingClose starts the in-game driver once a game; leaving play clears it.
  bool m_driverStarted = false;

 private:
  void StartDirect(bool isGetEvidence);
};

}  // namespace MainPage

// The loading page: typed message, touch blocker, and the load steps with their pauses.
class s_mainpage_loading : public eng::Script {
 public:
  // The messages it answers: a new game's load, a saved game's.
  static constexpr const char* kGo = "Go";
  static constexpr const char* kLoad = "Load";
  static void Describe(eng::ScriptDesc<s_mainpage_loading>& d);
  void Go();
  void Load();
  void OnDisable() override;
  bool Loading() const { return m_loading; }

 private:
  void Begin();
  void Finish();
  eng::Routine Typing();
  eng::Routine NewGameLoad();
  eng::Routine SavedGameLoad();
  eng::Routine Walk();

  int count = 1;
  eng::Label* m_text = nullptr;
  eng::Node* m_touch_button = nullptr;
  bool isText = false;
  bool m_loading = false;
};

// Title buttons.
class s_start_fastnew : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_fastnew>&) {}
  void OnRelease() override;
};
class s_start_new : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_new>&) {}
  void OnRelease() override;
};
class s_start_load : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_load>&) {}
  void OnRelease() override;
};
class s_start_album : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_album>&) {}
  void OnRelease() override;
};
class s_start_endingcondition : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_endingcondition>&) {}
  void OnRelease() override;
};
class s_mainpage_start_sound : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_mainpage_start_sound>&) {}
  void OnPress() override;
};
// A touch on the info page once the new game is ready starts play.
class s_prologue_info : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_prologue_info>&) {}
  void OnRelease() override;
};
