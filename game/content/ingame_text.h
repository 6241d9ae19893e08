// A keyed text table (TextData.IngameText): the code texts and the image texts of labels.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text.h"
#include "game/content/loader.h"

namespace TextData {

using TextDictionary = std::map<std::string, Translate, std::less<>>;

class IngameText : public Loader {
 public:
  // Own dictionary.
  IngameText(std::string pathName, ResourceReader reader);
  // Entries go into a dictionary shared with other tables; a key already there fails the load.
  IngameText(std::string pathName, ResourceReader reader, TextDictionary& dic);

  // The entry's man variant in the current language; a missing key logs and gives "".
  std::string Get(std::string_view text) const;
  // The same used as a composite format string ("{0}", "{1}", ...).
  std::string Get(std::string_view text, const std::vector<eng::text::FormatArg>& args) const;
  const Translate* Find(std::string_view key) const;

  const TextDictionary& Dic() const { return *m_dic; }
  // Keys this table added, with the line of each entry, in document order.
  const std::vector<std::pair<std::string, int>>& Keys() const { return m_keys; }

 private:
  void Read();

  std::unique_ptr<TextDictionary> m_own;
  TextDictionary* m_dic;
  std::vector<std::pair<std::string, int>> m_keys;
};

}  // namespace TextData
