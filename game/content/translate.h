// One shown text in both languages and both sexes (TextData.Translate) and the language choice.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/xml.h"

namespace TextData {

// The display language every GetText reads at call time. The settings record installs itself as
// the source once it exists; until then (and in tools and tests) a plain stored code is used.
namespace Language {
std::string Current();
void SetSource(std::function<std::string()> source);  // empty: back to the stored code
void Set(std::string code);                           // the stored code; "korean" at start
void Reset();
}  // namespace Language

// Also told of every text warning with the line it concerns (the content checker listens).
using TextWarningHook = std::function<void(int line, const std::string& message)>;
void SetTextWarningHook(TextWarningHook hook);

// The text of one language: the man and woman variants.
class Nation {
 public:
  // Japanese rule: either plain text for both sexes or `man`/`woman` children.
  void LoadXml(const eng::XmlNode& node);
  // Korean rule: the inner text with the fixed slash pairs resolved per sex.
  void LoadXmlkorea(const eng::XmlNode& node);
  void Replace(std::string_view olds, std::string_view news);

  std::string m_man;
  std::string m_woman;
};

// The two languages' texts under their codes: a dictionary with exactly these two entries, kept
// flat because every shown text of the game has one.
class LanguageMap {
 public:
  using value_type = std::pair<std::string_view, Nation>;
  LanguageMap();

  value_type* find(std::string_view code);
  const value_type* find(std::string_view code) const;
  value_type* end() { return m_entries.data() + m_entries.size(); }
  const value_type* end() const { return m_entries.data() + m_entries.size(); }
  value_type* begin() { return m_entries.data(); }
  const value_type* begin() const { return m_entries.data(); }
  size_t count(std::string_view code) const { return find(code) != end() ? 1 : 0; }
  size_t size() const { return m_entries.size(); }
  Nation& at(std::string_view code) { return find(code)->second; }
  const Nation& at(std::string_view code) const { return find(code)->second; }

 private:
  std::array<value_type, 2> m_entries;
};

class Translate {
 public:
  // Users keep references, never copies, so that a Replace is seen everywhere: move only.
  Translate() = default;
  Translate(Translate&&) = default;
  Translate& operator=(Translate&&) = default;
  Translate(const Translate&) = delete;
  Translate& operator=(const Translate&) = delete;

  // Reads the `korean` and `japanese` children of a bilingual text element.
  void Load(const eng::XmlNode& node);

  // Current language, read at call time. No argument: the man variant.
  const std::string& GetText() const;
  const std::string& GetText(bool isMan) const;
  // The Korean man variant whatever the language: the language-free key that links tables.
  const std::string& GetKorean() const;
  // In place, in both variants of both languages (fills the "@@" price mark).
  void Replace(std::string_view oldString, std::string_view newString);

  const Nation& Get(std::string_view language) const;

  // Always both "korean" and "japanese", empty where nothing was loaded.
  LanguageMap m_datas;
};

// The man variant of a Korean text with the slash pairs resolved, and the woman variant.
std::string KoreanMan(std::string text);
std::string KoreanWoman(std::string text);

}  // namespace TextData
