/*
 * Reads keyed texts into a dictionary during construction and serves lookups from it; a dictionary
 * lent by the caller is held by plain pointer, so it must stay alive while the table is used.
 */
#include "game/content/ingame_text.h"

#include "engine/core/log.h"

namespace TextData {

// m_dic takes its pointer from m_own, so m_own must stay declared first.
IngameText::IngameText(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)),
      m_own(std::make_unique<TextDictionary>()),
      m_dic(m_own.get()) {
  Read();
}

IngameText::IngameText(std::string pathName, ResourceReader reader, TextDictionary& dic)
    : Loader(std::move(pathName), std::move(reader)), m_dic(&dic) {
  Read();
}

void IngameText::Read() {
  auto root = Document();
  if (!root) return;
  for (const auto& row : root->children("text")) {
    std::string key = RequiredAttr(row, "name");
    if (!Ok()) return;
    // On a duplicate the earlier entry stays as it was, and rows added before it remain in the
    // dictionary, even a shared one.
    auto [it, added] = m_dic->try_emplace(key);
    if (!added) {
      Fail(row, "the key \"" + key + "\" is already used");
      return;
    }
    it->second.Load(row);
    m_keys.emplace_back(std::move(key), row.Line());
  }
}

const Translate* IngameText::Find(std::string_view key) const {
  auto it = m_dic->find(key);
  return it == m_dic->end() ? nullptr : &it->second;
}

std::string IngameText::Get(std::string_view text) const {
  if (const Translate* t = Find(text)) return t->GetText();
  eng::Log::Write("[TextData] no text for the key " + std::string(text) + " in " + m_pathName);
  return {};
}

std::string IngameText::Get(std::string_view text,
                            const std::vector<eng::text::FormatArg>& args) const {
  return eng::text::Format(Get(text), args);
}

}  // namespace TextData
