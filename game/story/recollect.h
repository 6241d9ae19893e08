// The recollections: things in the home that, touched on three different days, write one
// paragraph of the sworn statement line by line, and the remembered conversation a finished
// paragraph unlocks.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/content/game_string.h"
#include "game/content/investigation_tables.h"
#include "game/core/world.h"

namespace Save {
struct StringElem;
}

namespace GameData::Recollect {

class Data;

// A paragraph's place in the statement view; the view implements it and `SetUI` binds it.
class Statement {
 public:
  virtual ~Statement() = default;
  virtual void Show(const std::string& text, bool isNew) = 0;
};

// What a written line asks of the views, installed in the game's "seams" stage; each member names
// the piece whose behaviour it is. Unset, the line is written without them.
struct Hooks : game::Single<Hooks> {
  // views (the game-info button): the statement entry has something new.
  std::function<void(bool)> newAffirmation;
  // views (the top bar's talk badge): a new line to look at.
  std::function<void()> talkOn;
  // views (the popup): the thought to remind once the popup closes.
  std::function<void(const std::string&)> popupMessage;
  static Hooks& Get() { return CreateInstance(); }
};

// The remembered conversation: eight lines, player and partner in turn.
class Talk {
 public:
  void Load(const TextData::RecollectionTalk::Elem& row);
  // The player's sex for the first line, the other for the second, and so on.
  void Reconstruction(bool playerIsMan);
  // The first line (current 0).
  const std::string& Init();
  // The next line, or null after the last.
  const std::string* Next();

  std::vector<GameString> m_talk;
  int current = 0;
};

class Data {
 public:
  static constexpr int kFresh = 10000;
  static constexpr int kNever = 100;

  void LoadText(const TextData::Recollect::Elem& row);
  void LoadXml(const TextData::Affirmation::Elem& row);
  void ConnectSave(std::shared_ptr<Save::StringElem> elem);
  void SetUI(Statement* statement) { m_ui = statement; }
  // state = the stored code, normalised: count 0–3, new 0 or 1.
  void LoadSave();
  void ReconstructMessage(bool playerIsMan);
  void ReconstructAffirmation();
  // Shows the stage of the current count; a new line joins the manager's new list.
  void text();
  // Writes the next line; false when the paragraph is finished.
  bool Touch();
  // The last line was written today (never for a paragraph with no line).
  bool TouchToday() const;
  int GetCount() const { return state % 10; }
  int GetNew() const { return (state / 10) % 10; }
  int GetDay() const { return state / 100; }
  bool CanTalk() const { return GetCount() >= m_touchCount; }
  bool HasParagraph() const { return m_save != nullptr; }
  void ChangeOld();
  void Clear();
  void GetAllText();
  // The paragraph's text at the current stage (what the statement shows).
  const std::string& StageText() const;
  // A code put in range: count 0–3, new digit 0 or 1, day kept.
  static int Normalise(int code);

  std::shared_ptr<Save::StringElem> m_save;
  std::string m_eng;
  const TextData::Translate* m_callName = nullptr;
  std::vector<GameString> m_mess;  // firstclick, secondclick, thridclick
  int m_number_affidavit = -1;
  const int m_touchCount = 3;
  const std::string dotdotdot = "…….";
  int state = kFresh;
  Statement* m_ui = nullptr;
  std::array<std::string, 4> m_affirmation;
  std::array<std::string, 3> m_affirmation_individual;
  std::unique_ptr<Talk> m_talk;
  const TextData::Translate* m_affirmation_0 = nullptr;
  const TextData::Translate* m_affirmation_1 = nullptr;
  const TextData::Translate* m_affirmation_2 = nullptr;

 private:
  void Store();
};

class Manager : public game::Single<Manager> {
 public:
  // At boot, once (nothing when already loaded). False, with `error` set, when a table row names
  // no recollection or the record refuses a paragraph's element.
  bool LoadData(bool registerSave, std::string* error = nullptr);
  void InitInfo();
  void LoadSave();
  void NewAffi(Data& data);
  Data* NextNew();
  bool IsNew() const { return !m_newAffir.empty(); }
  int NewCount() const { return static_cast<int>(m_newAffir.size()); }
  bool RemoveNew();
  bool IsGetAll() const;
  void GetAllAffir();
  // Paragraphs at count 3, counted afresh.
  int CountFinished() const;
  Data* Find(const std::string& key) const;

  // {"getCount":…,"allWritten":…,"paragraphs":{key:{code,count,new,day}}} from raw fields.
  std::string StateJson() const;

  std::map<std::string, std::unique_ptr<Data>> m_dic;
  std::vector<Data*> m_affirmation;
  std::vector<Data*> m_total;
  std::vector<Data*> m_newAffir;
  std::vector<Data*> m_checkNew;
  int m_getCount = 0;
  bool m_loaded = false;

 private:
  void Rebuild(bool fromSave);
};

}  // namespace GameData::Recollect
