#include "game/content/game_string.h"

#include <utility>

#include "engine/core/text.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"

namespace {

std::function<PartnerName()>& Source() {
  static std::function<PartnerName()> source;
  return source;
}

using eng::text::ReplaceAll;

// The name of an ending record stored without one: the code text whose Korean is "빈칸", so a
// Japanese player reads Japanese; the bare word until the code texts are loaded.
std::string BlankName() {
  if (TextData::Manager::HasInstance()) {
    const auto& codes = TextData::Manager::Instance().m_codeText;
    if (codes)
      if (const TextData::Translate* t = codes->Find("literal_blank_name")) return t->GetText();
  }
  return "빈칸";
}

const TextData::Translate* CodeEntry(std::string_view key) {
  if (!TextData::Manager::HasInstance()) return nullptr;
  const auto& codes = TextData::Manager::Instance().m_codeText;
  return codes ? codes->Find(key) : nullptr;
}

}  // namespace

std::string ShownPartnerName(std::string_view typed) {
  if (!typed.empty()) return std::string(typed);
  const TextData::Translate* t = CodeEntry("partner_default_name");
  return t ? t->GetText() : std::string();
}

std::string ShownEndingPartnerName(std::string_view kept) {
  if (kept.empty() || kept == "없음") return ShownPartnerName("");
  for (const char* key : {"ending_yes_wife", "ending_yes_husband"}) {
    const TextData::Translate* t = CodeEntry(key);
    if (!t) continue;
    for (std::string_view language : {GameValue::Language_Korean, GameValue::Language_Japanese})
      if (t->Get(language).m_man == kept) return t->GetText();
  }
  return std::string(kept);
}

PartnerName PartnerName::Of(std::string_view name) {
  return {std::string(name), Korean::CallForm(name), Korean::SubjectForm(name)};
}

namespace Korean {

bool HasFinalConsonant(std::string_view name) {
  const int c = static_cast<int>(eng::text::U16Last(name));
  // The remainder alone would call a few Latin letters ("d", "H") vowel-final; every character
  // outside the Hangul syllables takes the consonant forms.
  if (c < 0xAC00 || c > 0xD7A3) return true;
  return (c - 0xAC00) % 28 != 0;
}

std::string CallForm(std::string_view name) {
  return std::string(name) + (HasFinalConsonant(name) ? "아" : "야");
}

std::string SubjectForm(std::string_view name) {
  return std::string(name) + (HasFinalConsonant(name) ? "이" : "");
}

}  // namespace Korean

void GameString::SetPartnerSource(std::function<PartnerName()> source) {
  Source() = std::move(source);
}

PartnerName GameString::CurrentPartner() {
  return Source() ? Source()() : PartnerName{};
}

void GameString::Reconstruction(bool isMan) {
  const PartnerName partner = CurrentPartner();
  builder.clear();
  builder += m_oritext->GetText(isMan);
  // The longer marks go first, or "ㅇㅇ" would eat them.
  builder = ReplaceAll(std::move(builder), "ㅇㅇ야", partner.m_callName);
  builder = ReplaceAll(std::move(builder), "ㅇㅇ이", partner.m_postName);
  // A vowel-final name now stands bare before "었다", which takes the other ending.
  if (!partner.m_name.empty())
    builder = ReplaceAll(std::move(builder), partner.m_name + "었다", partner.m_name + "였다");
  builder = ReplaceAll(std::move(builder), "ㅇㅇ", partner.m_name);
  builder = ReplaceAll(std::move(builder), "/", "\n");
  builder = ReplaceAll(std::move(builder), "\\", "\n");
  text = builder;
}

void EndingString::Reconstruction(const std::string& name, bool isMan) {
  builder.clear();
  builder += m_translate->GetText(isMan);
  const std::string shown = name.empty() ? BlankName() : name;
  builder = ReplaceAll(std::move(builder), "ㅇㅇ야", Korean::CallForm(shown));
  builder = ReplaceAll(std::move(builder), "ㅇㅇ이", Korean::SubjectForm(shown));
  builder = ReplaceAll(std::move(builder), "ㅇㅇ", shown);
  text = builder;
}
