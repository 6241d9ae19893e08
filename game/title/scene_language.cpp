#include "game/title/scene_language.h"

#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"

namespace game {

int ApplySceneLanguage(eng::Node& root, const eng::Assets& assets, const std::string& language) {
  bool japanese = language == GameValue::Language_Japanese;
  // The first (body) and second (title) font of each language.
  int koFirst = assets.FontId("body_ko"), koSecond = assets.FontId("title_ko");
  int jaFirst = assets.FontId("body_ja"), jaSecond = assets.FontId("title_ja");
  int fromFirst = japanese ? koFirst : jaFirst, fromSecond = japanese ? koSecond : jaSecond;
  int toFirst = japanese ? jaFirst : koFirst, toSecond = japanese ? jaSecond : koSecond;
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
      label->text = t->Get(language).m_man;
      ++written;
    }
  });
  return written;
}

}  // namespace game
