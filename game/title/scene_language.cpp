/*
 * Switches labels between the Korean and Japanese font pairs and fills in the fixed texts whose
 * key is the label's node name. ApplySceneLanguage does both in one walk, while SceneLabels,
 * SwitchFont and WriteImageText offer the same work label by label. The rules stand in both
 * routes, so a change to one must be made in the other.
 */
#include "game/title/scene_language.h"

#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"

namespace game {

// Any language other than Japanese gets the Korean pair. For Japanese, body_ko turns into body_ja
// and title_ko into title_ja.
LanguageFonts FontsFor(const eng::Assets& assets, const std::string& language) {
  bool japanese = language == GameValue::Language_Japanese;
  int koFirst = assets.FontId("body_ko"), koSecond = assets.FontId("title_ko");
  int jaFirst = assets.FontId("body_ja"), jaSecond = assets.FontId("title_ja");
  LanguageFonts f;
  f.fromFirst = japanese ? koFirst : jaFirst;
  f.fromSecond = japanese ? koSecond : jaSecond;
  f.toFirst = japanese ? jaFirst : koFirst;
  f.toSecond = japanese ? jaSecond : koSecond;
  return f;
}

// A negative target id counts as a missing font, and the label then keeps the one it has.
void SwitchFont(eng::Label& label, const LanguageFonts& f) {
  if (label.font == f.fromFirst && f.toFirst >= 0)
    label.font = f.toFirst;
  else if (label.font == f.fromSecond && f.toSecond >= 0)
    label.font = f.toSecond;
}

// The list is a snapshot of plain pointers: labels added later are not in it, and its nodes must
// stay alive while it is used.
std::vector<eng::Label*> SceneLabels(eng::Node& root) {
  std::vector<eng::Label*> out;
  root.Walk([&](eng::Node& n) {
    if (eng::Label* label = n.Get<eng::Label>()) out.push_back(label);
  });
  return out;
}

// On false the label's text is untouched, whether the content is not loaded or has no such key.
bool WriteImageText(eng::Label& label, const std::string& language) {
  if (!TextData::Manager::HasInstance()) return false;
  const TextData::Translate* t = TextData::Manager::Instance().ImageText(label.GetNode().Name());
  if (!t) return false;
  label.text = t->Get(language).m_man;
  return true;
}

int ApplySceneLanguage(eng::Node& root, const eng::Assets& assets, const std::string& language) {
  bool japanese = language == GameValue::Language_Japanese;
  // The first (body) and second (title) font of each language.
  int koFirst = assets.FontId("body_ko"), koSecond = assets.FontId("title_ko");
  int jaFirst = assets.FontId("body_ja"), jaSecond = assets.FontId("title_ja");
  int fromFirst = japanese ? koFirst : jaFirst, fromSecond = japanese ? koSecond : jaSecond;
  int toFirst = japanese ? jaFirst : koFirst, toSecond = japanese ? jaSecond : koSecond;
  // Without the content the fonts still change, but no text is written and the result is 0.
  const TextData::Manager* text =
      TextData::Manager::HasInstance() ? &TextData::Manager::Instance() : nullptr;
  int written = 0;
  root.Walk([&](eng::Node& n) {
    eng::Label* label = n.Get<eng::Label>();
    if (!label) return;
    if (label->font == fromFirst && toFirst >= 0)
      label->font = toFirst;
    else if (label->font == fromSecond && toSecond >= 0)
      label->font = toSecond;
    if (!text) return;
    if (const TextData::Translate* t = text->ImageText(n.Name())) {
      // Fixed texts take the m_man form whatever the player is. The count covers texts only, so a
      // label that just changed its font is not in it.
      label->text = t->Get(language).m_man;
      ++written;
    }
  });
  return written;
}

}  // namespace game
