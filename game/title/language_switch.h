// The title's language control: the selection window, the switching overlay, and the passes
// that re-font and re-text the scene's labels in slices (at boot and on the player's choice).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/script.h"
#include "game/core/world.h"
#include "game/title/scene_language.h"

namespace eng {
class Label;
}

namespace Language {

// Owners of texts built before a switch, still shown or shown again later without being built
// anew, write them again here; the game's "seams" stage installs each one.
struct Hooks : game::Single<Hooks> {
  // views (top bar) and endings: one row each.
  std::vector<std::function<void()>> changed;
  static Hooks& Get() { return CreateInstance(); }
};

// The stored display language: the device settings when they exist, else the content's own.
std::string Stored();

}  // namespace Language

// The language control on the title page. Children by position: 0 the current-language button
// (its children 0 the Korean marker, 1 the Japanese marker), 1 the selection window (0 Korean,
// 1 Japanese), 2 the switching overlay (0 its message label).
class s_start_language : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_language>& d);
  void Awake() override;

  void InitInfo();
  void OpenSelect();
  void ChangeKorean();
  void ChangeJapanese();
  void selectKorea();
  void selectJapanese();
  // The boot's switch to the stored language, reporting in `message`; awaited by the boot.
  eng::Routine InitData(eng::Label* message);
  bool IsSwitching() const { return m_switching; }
  bool IsSelectOpen() const;

  // Pairs of pictures with writing: child 0 the Korean one, child 1 the Japanese one.
  std::vector<eng::Node*> m_list_p;

 private:
  void Change(const std::string& language);
  eng::Routine coChange(std::string language);
  // The font and key pass: every `batch` labels a 0.1 s wait, then `tick`.
  eng::Routine FontPass(int batch, std::function<void()> tick);
  eng::Routine InitImageText(eng::Label* label, std::string message);
  void showMessage();
  void Wire();

  struct TextImageElem {
    eng::Label* m_text;
  };
  eng::Node* m_select = nullptr;
  eng::Node* m_cur_korea = nullptr;
  eng::Node* m_cur_japan = nullptr;
  eng::Node* m_loading = nullptr;
  eng::Label* m_loading_message = nullptr;
  eng::Node* m_maingame = nullptr;
  game::LanguageFonts m_fonts;
  std::string m_language;
  std::vector<TextImageElem> m_image_text;
  int dot_count = 1;
  bool m_switching = false;
  bool m_wired = false;
};

// The current-language button: opens the selection window.
class s_start_language_current : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_language_current>&) {}
  void OnRelease() override;
};
class s_start_language_select_korean : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_language_select_korean>&) {}
  void OnRelease() override;
};
class s_start_language_select_japanese : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_start_language_select_japanese>&) {}
  void OnRelease() override;
};
// The selection window's background: a press outside the choices closes it.
class s_language_select : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_language_select>&) {}
  void OnPress() override;
};
