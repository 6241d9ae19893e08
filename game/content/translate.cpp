/*
 * Holds a text in Korean and Japanese, each as a man and a woman variant, and hands out the one
 * for the current language. Loading resolves the sexes once, from slash pairs in Korean and from
 * child elements in Japanese, so that reading a text is only a lookup. The language is asked for
 * on each read, from an installed source or else a stored code. Returned references point into the
 * Translate object, which is why a later Replace shows through them.
 */
#include "game/content/translate.h"

#include <array>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/content/game_value.h"

namespace TextData {

namespace {

// The source, when set, wins over the code; setting the code then has no visible effect until the
// source is emptied.
struct LanguageState {
  std::string code{GameValue::Language_Korean};
  std::function<std::string()> source;
};

LanguageState& State() {
  static LanguageState state;
  return state;
}

struct SlashPair {
  std::string_view pair, man, woman;
};

// Applied in this order; both orders of 남자/여자 give 남자 to the man variant.
constexpr std::array<SlashPair, 8> kPairs{{
    {"남자/여자", "남자", "여자"},
    {"여자/남자", "남자", "여자"},
    {"남편이/와이프", "남편이", "와이프"},
    {"의처증/의부증", "의처증", "의부증"},
    {"남성용/여성용", "남성용", "여성용"},
    {"그/그녀", "그", "그녀"},
    {"아내라고/남편이라고", "아내라고", "남편이라고"},
    {"남편이/아내가", "남편이", "아내가"},
}};

TextWarningHook& Hook() {
  static TextWarningHook hook;
  return hook;
}

void Warn(const eng::XmlNode& at, const std::string& line) {
  eng::Log::Write(line);
  if (Hook()) Hook()(at.Line(), line);
}

// GetKorean returns a reference, so its empty result needs a string that outlives the call.
const std::string& Empty() {
  static const std::string empty;
  return empty;
}

}  // namespace

void SetTextWarningHook(TextWarningHook hook) {
  Hook() = std::move(hook);
}

namespace Language {
std::string Current() {
  auto& s = State();
  return s.source ? s.source() : s.code;
}
void SetSource(std::function<std::string()> source) {
  State().source = std::move(source);
}
void Set(std::string code) {
  State().code = std::move(code);
}
void Reset() {
  State().code = std::string(GameValue::Language_Korean);
  State().source = nullptr;
}
}  // namespace Language

// Each pass works on the result of the one before. "여자/남자/여자" becomes "여자/남자" in the first pass
// and "남자" in the second.
std::string KoreanMan(std::string text) {
  for (const auto& p : kPairs) text = eng::text::ReplaceAll(std::move(text), p.pair, p.man);
  return text;
}

std::string KoreanWoman(std::string text) {
  for (const auto& p : kPairs) text = eng::text::ReplaceAll(std::move(text), p.pair, p.woman);
  return text;
}

namespace {

// The inner text, without the general walk for the usual element holding one text.
std::string Inner(const eng::XmlNode& node) {
  const pugi::xml_node c = node.Raw().first_child();
  if (!c) return {};
  // Only a lone text or CDATA child takes the short way; a second node or an element needs the
  // full walk.
  if (!c.next_sibling() && (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata))
    return c.value();
  return node.InnerText();
}

bool HasElementChild(const eng::XmlNode& node) {
  for (pugi::xml_node c = node.Raw().first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return true;
  return false;
}

}  // namespace

void Nation::LoadXml(const eng::XmlNode& node) {
  std::optional<eng::XmlNode> man;
  // Plain text skips the lookup by name. An element without `man` is read as plain text below,
  // even if it has other children.
  if (HasElementChild(node)) man = node.child("man");
  if (man) {
    m_man = Inner(*man);
    if (auto woman = node.child("woman")) {
      m_woman = Inner(*woman);
    } else {
      // The man variant stays loaded; the woman one is emptied so that nothing from an earlier
      // load survives.
      Warn(node, "[Translate] error woman");
      m_woman.clear();
    }
    return;
  }
  m_man = Inner(node);
  m_woman = m_man;
}

namespace {
// True when some "/" follows the first half of a pair; otherwise no pair can match and the
// eight passes are skipped (most slashes are line breaks).
bool MayHavePair(std::string_view text) {
  for (size_t at = text.find('/'); at != std::string_view::npos; at = text.find('/', at + 1)) {
    const std::string_view before = text.substr(0, at);
    for (const auto& p : kPairs) {
      const std::string_view head = p.pair.substr(0, p.pair.find('/'));
      // The size test keeps the subtraction from wrapping. "그/그녀" passes because "그" stands before
      // the slash; "그/" passes too, which only costs the eight passes.
      if (before.size() >= head.size() && before.substr(before.size() - head.size()) == head)
        return true;
    }
  }
  return false;
}
}  // namespace

void Nation::LoadXmlkorea(const eng::XmlNode& node) {
  m_man = Inner(node);
  if (!MayHavePair(m_man)) {
    m_woman = m_man;
    return;
  }
  // The woman variant comes first: it needs the unresolved text, which the next line moves away.
  m_woman = KoreanWoman(m_man);
  m_man = KoreanMan(std::move(m_man));
}

void Nation::Replace(std::string_view olds, std::string_view news) {
  m_man = eng::text::ReplaceAll(std::move(m_man), olds, news);
  m_woman = eng::text::ReplaceAll(std::move(m_woman), olds, news);
}

LanguageMap::LanguageMap()
    : m_entries{value_type{GameValue::Language_Korean, Nation{}},
                value_type{GameValue::Language_Japanese, Nation{}}} {}

LanguageMap::value_type* LanguageMap::find(std::string_view code) {
  for (auto& e : m_entries)
    if (e.first == code) return &e;
  return end();
}

const LanguageMap::value_type* LanguageMap::find(std::string_view code) const {
  for (const auto& e : m_entries)
    if (e.first == code) return &e;
  return end();
}

void Translate::Load(const eng::XmlNode& node) {
  for (std::string_view code : {GameValue::Language_Korean, GameValue::Language_Japanese}) {
    auto child = node.child(code);
    // A missing language is reported and skipped, keeping what it held before, while the other one
    // still loads.
    if (!child) {
      Warn(node, "[translate] error xml " + std::string(code) + " " + node.InnerText());
      continue;
    }
    // Used unchecked because LanguageMap's constructor creates an entry for both codes of this
    // loop.
    auto it = m_datas.find(code);
    if (code == GameValue::Language_Korean) {
      it->second.LoadXmlkorea(*child);
    } else if (code == GameValue::Language_Japanese) {
      it->second.LoadXml(*child);
    } else {
      Warn(node, "[translate] error nation " + std::string(code));
    }
  }
}

const Nation& Translate::Get(std::string_view language) const {
  auto it = m_datas.find(language);
  // An unknown code falls back to Korean, so a caller gets a Nation for whatever the language
  // source returns.
  if (it == m_datas.end()) it = m_datas.find(GameValue::Language_Korean);
  return it->second;
}

const std::string& Translate::GetText() const {
  return GetText(true);
}

const std::string& Translate::GetText(bool isMan) const {
  const Nation& n = Get(Language::Current());
  return isMan ? n.m_man : n.m_woman;
}

const std::string& Translate::GetKorean() const {
  auto it = m_datas.find(GameValue::Language_Korean);
  return it == m_datas.end() ? Empty() : it->second.m_man;
}

void Translate::Replace(std::string_view oldString, std::string_view newString) {
  for (auto& [code, nation] : m_datas) nation.Replace(oldString, newString);
}

}  // namespace TextData
