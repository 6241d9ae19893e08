// The boot: the start-up page's chain of routines from the code texts to the title page.
#pragma once

#include <string>

#include "engine/scene/script.h"

namespace eng {
class Label;
class Node;
class Scene;
}  // namespace eng
class s_warning;
class s_start_language;

namespace game {

// Starts the boot on the loaded scene: the start-up page (MainGame/mainpage/startup) is shown and
// its s_Loader runs from the next frame. False when the scene has no start-up page.
bool BeginBoot(eng::Scene& scene);

// Publishes the dump's "page", "boot" and "language"; the boot does it, and so may an entry that
// starts play without it.
void PublishTitleState(eng::Scene& scene);

}  // namespace game

// Drives the boot from the start-up page. Children by name: "status" (the status label),
// "version" (the version label), "warning" (the network popup).
class s_Loader : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_Loader>& d);
  void Awake() override;
  void Start() override;

  const std::string& Status() const;
  bool Done() const { return m_done; }
  // Why the boot stopped, empty while it runs or once it is done.
  const std::string& Failure() const { return m_failure; }
  // The answer of the sign-in (kept, never shown).
  const std::string& LoginAnswer() const { return m_login_answer; }

  eng::Label* m_text = nullptr;
  eng::Label* m_ver = nullptr;
  s_warning* m_popup = nullptr;
  s_start_language* m_start_language = nullptr;
  eng::Node* main = nullptr;

  // Sign-in stage `stage` of kStages as the player reads it ("게임 준비 중 (4/6)").
  static std::string StageText(int stage);
  static constexpr int kStages = 6;

 private:
  void Write(const std::string& text);
  void WriteKey(const char* key, const std::string& suffix = "");
  void WriteStage(int stage);
  void Fail(const std::string& message);
  eng::Routine coText(std::string text);
  eng::Routine coLoadCodeText();
  eng::Routine coCheck_Internet();
  eng::Routine coLogin();
  eng::Routine loginActive();
  eng::Routine authenticated();
  void loadDataFromLocal();
  void Loading();
  eng::Routine coLoad();

  eng::RoutineId m_google = 0;
  eng::RoutineId m_status_anim = 0;
  std::string m_status;
  std::string m_failure;
  std::string m_login_answer;
  bool m_done = false;
};

// Closes the stored files when the application quits or the page is hidden.
class s_maingame : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_maingame>&) {}
  void OnQuit() override;
};
