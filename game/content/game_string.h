// The shown forms of gendered lines: GameString (partner name, particles, line breaks) and
// EndingString (an ending's story with the name stored with it).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/content/translate.h"

// The partner's name in its three forms, as the partner manager computes them.
struct PartnerName {
  std::string m_name;      // bare name
  std::string m_callName;  // call form: name + 야 / 아
  std::string m_postName;  // subject form: name / name + 이

  static PartnerName Of(std::string_view name);
};

namespace Korean {
// True unless (last UTF-16 unit − 0xAC00) mod 28 is 0 for a Hangul syllable; every other
// character counts as having a final consonant.
bool HasFinalConsonant(std::string_view name);
std::string CallForm(std::string_view name);     // "ㅇㅇ야"
std::string SubjectForm(std::string_view name);  // "ㅇㅇ이"
}  // namespace Korean

class GameString {
 public:
  explicit GameString(const TextData::Translate& translate) : m_oritext(&translate) {}

  // Rebuilds `text` for the speaker's sex in the current language.
  void Reconstruction(bool isMan);
  const std::string& String() const { return text; }

  // The partner manager installs itself here; without it the name is empty.
  static void SetPartnerSource(std::function<PartnerName()> source);
  static PartnerName CurrentPartner();

  std::string builder;
  const TextData::Translate* m_oritext;
  std::string text;
};

class EndingString {
 public:
  explicit EndingString(const TextData::Translate& translate) : m_translate(&translate) {}

  // Rebuilds `text` for the name and player sex stored with the ending. Slashes stay.
  void Reconstruction(const std::string& name, bool isMan);
  const std::string& String() const { return text; }
  // The man variant of the current language with no name put in.
  const std::string& Ori() const { return m_translate->GetText(); }

  std::string builder;
  const TextData::Translate* m_translate;
  std::string text;
};
