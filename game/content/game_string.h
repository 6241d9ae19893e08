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

// The partner's name as it shows now. A name the player typed shows as typed; a blank one (no
// name typed) is the default name of the current display language, looked up afresh each time,
// so a switch of language or a game started in the other language never shows the other one.
std::string ShownPartnerName(std::string_view typed);

// The partner name kept with an ending, as it shows now: blank (or the record's "없음" for an
// ending kept without one) is the default name; the stand-ins an ending bought in the album is
// kept with ("ending_yes_wife", "ending_yes_husband") show in the current language, whichever
// language they were kept in; any other name is one the player typed and shows as it is.
std::string ShownEndingPartnerName(std::string_view kept);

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
