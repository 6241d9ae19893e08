/*
 * Switches the title page between Korean and Japanese and keeps the stored choice in step. The
 * button scripts climb to the s_start_language above them; Change does the immediate part, and
 * coChange then works through the scene's labels in slices under an overlay. At boot InitData runs
 * the same two passes without overlay or saving. FontPass must come before InitImageText because
 * it collects the labels the second pass writes, and selectKorea or selectJapanese must come
 * before both to set the fonts and language they use.
 */
#include "game/title/language_switch.h"

#include "engine/app/engine.h"
#include "engine/scene/components.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/content/translate.h"
#include "game/persistence/base_data.h"

namespace Language {

std::string Stored() {
  if (BaseData::Manager* base = BaseData::Manager::Instance()) return base->m_local.m_language;
  return TextData::Language::Current();
}

}  // namespace Language

namespace {

// Starts at the node itself and takes the nearest control on the way up, so a button may sit at
// any depth below it; null when no ancestor has one.
s_start_language* ControlAbove(eng::Node& node) {
  for (eng::Node* n = &node; n; n = n->Parent())
    if (auto* control = n->Get<s_start_language>()) return control;
  return nullptr;
}

// Without text data the key itself is returned, so a message would read "loader_init".
std::string Code(const char* key) {
  return TextData::Manager::HasInstance() ? TextData::Manager::Instance().Code(key) : key;
}

}  // namespace

void s_start_language::Describe(eng::ScriptDesc<s_start_language>& d) {
  d.field("m_list_p", &s_start_language::m_list_p);
}
ENG_SCRIPT(s_start_language);

void s_start_language::Awake() {
  Wire();
}

void s_start_language::Wire() {
  // InitInfo and the select methods call this too, so the children are resolved even if one of
  // them runs before Awake; later calls return here.
  if (m_wired) return;
  m_wired = true;
  eng::Node& n = GetNode();
  if (eng::Node* current = n.Child(0)) {
    m_cur_korea = current->Child(0);
    m_cur_japan = current->Child(1);
  }
  m_select = n.Child(1);
  m_loading = n.Child(2);
  if (m_loading && m_loading->Child(0)) m_loading_message = m_loading->Child(0)->Get<eng::Label>();
  // The loop has no break, so the outermost ancestor named MainGame wins. The scene's root stands
  // in when there is none, because FontPass dereferences m_maingame.
  for (eng::Node* p = &n; p; p = p->Parent())
    if (p->Name() == "MainGame") m_maingame = p;
  if (!m_maingame) m_maingame = &n.GetScene()->Root();
}

void s_start_language::InitInfo() {
  Wire();
  bool korean = Language::Stored() == GameValue::Language_Korean;
  if (m_cur_korea) m_cur_korea->SetActive(korean);
  if (m_cur_japan) m_cur_japan->SetActive(!korean);
}

void s_start_language::OpenSelect() {
  if (m_switching) return;
  if (m_select) m_select->SetActive(true);
  if (m_loading) m_loading->SetActive(false);
}

bool s_start_language::IsSelectOpen() const {
  return m_select && m_select->ActiveSelf();
}

void s_start_language::ChangeKorean() {
  Change(std::string(GameValue::Language_Korean));
}

void s_start_language::ChangeJapanese() {
  Change(std::string(GameValue::Language_Japanese));
}

void s_start_language::Change(const std::string& language) {
  // The window closes even when the choice changes nothing, as when the current language is picked
  // or a switch is still running.
  if (m_select) m_select->SetActive(false);
  if (m_switching || Language::Stored() == language) return;
  if (BaseData::Manager* base = BaseData::Manager::Instance())
    base->m_local.ChangeLangugae(language);  // saved when the switch ends
  else
    TextData::Language::Set(language);
  if (language == GameValue::Language_Korean)
    selectKorea();
  else
    selectJapanese();
  // InitInfo reads Language::Stored(), so it has to follow the change above to mark the new
  // language.
  InitInfo();
  StartRoutine(coChange(language));
}

void s_start_language::selectKorea() {
  Wire();
  m_language = std::string(GameValue::Language_Korean);
  m_fonts = game::FontsFor(eng::Engine::Current().GetAssets(), m_language);
  // A pair, or one picture of it, may be missing; whatever exists is still switched.
  for (eng::Node* pair : m_list_p) {
    if (!pair) continue;
    if (eng::Node* ko = pair->Child(0)) ko->SetActive(true);
    if (eng::Node* ja = pair->Child(1)) ja->SetActive(false);
  }
}

void s_start_language::selectJapanese() {
  Wire();
  m_language = std::string(GameValue::Language_Japanese);
  m_fonts = game::FontsFor(eng::Engine::Current().GetAssets(), m_language);
  for (eng::Node* pair : m_list_p) {
    if (!pair) continue;
    if (eng::Node* ko = pair->Child(0)) ko->SetActive(false);
    if (eng::Node* ja = pair->Child(1)) ja->SetActive(true);
  }
}

eng::Routine s_start_language::FontPass(int batch, std::function<void()> tick) {
  // Labels made while the pass waits are left to their owners.
  std::vector<eng::Label*> labels = game::SceneLabels(*m_maingame);
  int count = 0;
  for (eng::Label* label : labels) {
    game::SwitchFont(*label, m_fonts);
    // Labels whose node name has an image text are remembered here, and InitImageText writes them
    // once the fonts are done.
    if (TextData::Manager::HasInstance() &&
        TextData::Manager::Instance().ImageText(label->GetNode().Name()))
      m_image_text.push_back({label});
    // With a batch of 21 the pass pauses after labels 21, 42 and so on; a scene of 20 labels goes
    // through without a wait.
    if (++count % batch == 0) {
      co_await eng::Seconds{0.1f};
      tick();
    }
  }
}

eng::Routine s_start_language::InitImageText(eng::Label* label, std::string message) {
  static const std::string kDots = "......";
  int dots = 1, count = 0;
  for (TextImageElem& e : m_image_text) {
    game::WriteImageText(*e.m_text, m_language);
    if (++count % 21 == 0) {
      co_await eng::Seconds{0.1f};
      if (label) label->text = message + kDots.substr(0, size_t(dots));
      // Runs 1, 2, up to 6 and back to 1, matching the six dots in kDots.
      dots = dots % 6 + 1;
    }
  }
}

eng::Routine s_start_language::InitData(eng::Label* message) {
  Wire();
  if (Language::Stored() == GameValue::Language_Japanese)
    selectJapanese();
  else
    selectKorea();
  // FontPass only appends, so entries left by an earlier pass would be written again.
  m_image_text.clear();
  std::string text = Code("loader_init");
  if (message) message->text = text;
  int dots = 1;
  // Capturing locals by reference works because InitData stays suspended, with its locals alive,
  // until FontPass has finished.
  co_await FontPass(21, [&] {
    static const std::string kDots = "......";
    if (message) message->text = text + kDots.substr(0, size_t(dots));
    dots = dots % 6 + 1;
  });
  co_await InitImageText(message, text);
}

void s_start_language::showMessage() {
  static const std::string kDots = ".....";
  if (m_loading_message)
    m_loading_message->text = Code("language_change_ing") + kDots.substr(0, size_t(dot_count));
  // The count is a member, so the dots carry on from one call to the next: 1 to 5, then 1 again.
  dot_count = dot_count % 5 + 1;
}

// The string is taken by value because the routine outlives the call in Change that started it.
eng::Routine s_start_language::coChange(std::string language) {
  m_switching = true;
  if (m_loading) m_loading->SetActive(true);
  dot_count = 1;
  showMessage();
  m_image_text.clear();
  co_await FontPass(11, [this] { showMessage(); });
  // Owners rebuild their texts after the font pass and while the overlay is still up. Empty
  // entries are skipped, since calling an empty std::function throws.
  for (auto& rebuild : Language::Hooks::Get().changed)
    if (rebuild) rebuild();
  co_await InitImageText(m_loading_message, Code("language_change_ing"));
  if (m_select) m_select->SetActive(false);
  if (m_loading) m_loading->SetActive(false);
  if (BaseData::Manager* base = BaseData::Manager::Instance()) base->SaveLocal();
  // Cleared last, after the save; until then OpenSelect does nothing and Change starts no second
  // switch.
  m_switching = false;
  (void)language;
}

void s_start_language_current::OnRelease() {
  if (auto* control = ControlAbove(GetNode())) control->OpenSelect();
}
ENG_SCRIPT(s_start_language_current);

void s_start_language_select_korean::OnRelease() {
  if (auto* control = ControlAbove(GetNode())) control->ChangeKorean();
}
ENG_SCRIPT(s_start_language_select_korean);

void s_start_language_select_japanese::OnRelease() {
  if (auto* control = ControlAbove(GetNode())) control->ChangeJapanese();
}
ENG_SCRIPT(s_start_language_select_japanese);

void s_language_select::OnPress() {
  GetNode().SetActive(false);
}
ENG_SCRIPT(s_language_select);
