/*
 * Loads the game's XML text tables from one folder and checks them against names, ranges and marks
 * held here and against one another. ContentCheckMain picks the folder and calls CheckContent,
 * which runs a Checker once: LoadAll fills one pointer per table, then the check steps read those
 * pointers and append findings to a shared report. A table that fails to load leaves a null
 * pointer, and the rules that need it are skipped. Errors make the exit status 1, while warnings
 * are only printed.
 */
#include "tools/eighteen/content_check.h"

#include <climits>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/content/game_value.h"
#include "game/content/ingame_text.h"
#include "game/content/investigation_tables.h"
#include "game/content/story_tables.h"

namespace tool {

namespace {

using namespace TextData;

// --- the keys the code asks for by literal ------------------------------------------------------

const char* const kCodeKeys[] = {
    "admob_fail", "admob_oneday", "admob_out", "admob_request", "affirmation_text", "cloud_read",
    "cloud_request", "cloud_save", "connect_internet", "ending_aquire", "ending_condtion_affection",
    "ending_condtion_important", "ending_condtion_item", "ending_condtion_money",
    "ending_condtion_normal", "ending_condtion_special", "ending_hint", "ending_info_name",
    "ending_result", "ending_select", "ending_yes_husband", "ending_yes_wife", "evidence_fail_info",
    "evidence_fail_message", "evidence_fail_title", "evidence_lawyer", "ingame_item_gps_install",
    "ingame_item_recorde_install", "language_change_ing", "loader_auth", "loader_check_internet",
    "loader_init", "loader_loading", "loader_login_ing", "loader_login_success", "loader_read_data",
    "loader_ready_game", "loader_ready_game_ing", "login_playgame", "mainpage_loading_data",
    "message_laskweekend", "minigame_fail", "minigame_success", "npc_fortuneteller_checkmoney",
    "npc_fortuneteller_resultmoney", "partner_default_name", "save_auto", "save_evidence",
    "save_month_weekday", "save_month_weekend", "save_number", "save_overwrite", "start_bed",
    "time_midnight", "time_morning", "time_night", "touch_date", "touch_evidence_response_1",
    "touch_evidence_response_2", "touch_icon", "touch_midnight", "touch_object_nothing",
    "touch_speak_nothing", "touch_wait", "ui_top_cafe_date", "ui_top_home_date",
    "ui_top_midght_sleep", "ui_top_move", "ui_top_park_date", "ui_top_remind", "ui_top_res_date",
    "ui_top_weekday", "ui_top_weekend", "ui_top_work",
    // the banner switch
    "admob_on", "admob_off",
    // the ending panel's list, open-ended conditions, the album's notice, the leave question
    "ending_info_met", "ending_info_item", "ending_info_separator", "ending_condtion_affection_min",
    "ending_condtion_affection_max", "ending_condtion_money_min", "ending_condtion_money_max",
    "ending_condtion_normal_min", "ending_condtion_normal_max", "ending_condtion_important_min",
    "ending_condtion_important_max", "crystal_not_enough", "config_to_title_ask",
    // texts that would otherwise show as Korean literals
    "literal_no_solatium", "literal_error", "literal_none", "literal_no_ending",
    "literal_blank_name", "literal_test_name", "literal_not_now", "literal_nothing",
    "cloud_err_request_timeout", "cloud_err_request_internal", "cloud_err_request_auth",
    "cloud_err_request_input", "cloud_err_save_timeout", "cloud_err_save_internal",
    "cloud_err_save_auth", "cloud_err_save_input", "cloud_err_read_timeout",
    "cloud_err_read_internal", "cloud_err_read_auth", "cloud_err_read_input", "cloud_err_read",
    // the minigames: "don't move" played with the pointer
    "minigame_dontmove_pointer"};

// Format texts and the highest argument index each is given.
const std::map<std::string, int, std::less<>> kFormatKeys = {
    {"admob_oneday", 1},
    {"save_number", 0},
    {"save_evidence", 0},
    {"save_month_weekday", 0},
    {"save_month_weekend", 0},
    {"save_overwrite", 0},
    {"touch_object_nothing", 0},
    {"affirmation_text", 0},
    {"ending_result", 4},
    {"ending_aquire", 0},
    {"ending_condtion_affection", 1},
    {"ending_condtion_money", 1},
    {"ending_condtion_normal", 1},
    {"ending_condtion_important", 1},
    {"ending_condtion_item", 0},
    {"ending_condtion_special", 0},
    {"ending_select", 0},
    {"ending_hint", 0},
    {"loader_ready_game", 1},
    {"ending_info_met", 0},
    {"ending_info_item", 0},
    {"ending_condtion_affection_min", 0},
    {"ending_condtion_affection_max", 0},
    {"ending_condtion_money_min", 0},
    {"ending_condtion_money_max", 0},
    {"ending_condtion_normal_min", 0},
    {"ending_condtion_normal_max", 0},
    {"ending_condtion_important_min", 0},
    {"ending_condtion_important_max", 0},
    {"crystal_not_enough", 1},
};

// LoadAll pushes the tables in this order and CheckImageTexts uses the same index to name them in
// its findings, so both must go on walking this array from front to back.
const char* const kImageAssets[] = {"image_text_store0",    "image_text_prologue0",
                                    "image_text_init0",     "image_text_ingame0",
                                    "image_text_1_ingame0", "image_text_2_ingame0"};

// Each of these needs a row in the place table. The warning in CheckPlaces spells out the number
// seven, so a change to the list has to be made there too.
const char* const kPlaces[] = {"startbed", "morningliving", "inwork",    "eveningliving",
                               "bed",      "street",        "weekliving"};

// Each name needs a row in the touch table. The check goes one way: a row whose name is not listed
// here passes without a finding.
const char* const kTouchNames[] = {
    "charger",       "tbag",    "mticket",      "wticket",   "computer", "hair",      "handprint",
    "handprint_r",   "phone",   "post",         "recorder",  "skin",     "trashcan",  "cafeowner",
    "fortuneteller", "lawyer",  "lawyeroffice", "r_mer",     "t_mer",    "manager",   "b_cafe",
    "b_res",         "sofa",    "park",         "cafe",      "res",      "bag",       "mcloth",
    "wcloth",        "consent", "bed",          "self",      "partner",  "recollect", "tutorial",
    "work",          "wallin",  "wallout",      "work_wall", "wall_l",   "wall_r",    "work_l",
    "work_r"};

// Objects whose fight is found under the Korean text of their touch row.
const char* const kFightObjects[] = {"charger",  "hair",    "handprint", "handprint_r", "skin",
                                     "trashcan", "mticket", "wticket",   "tbag",        "recorder"};
// Fight situations required by their own Korean text, without going through a touch row. The
// comparison is byte for byte, so a changed space or digit in the table counts as a missing fight.
const char* const kFightLiterals[] = {"우체통", "컴퓨터", "폰확인0", "폰확인1"};

// A missing key is an error, a row outside the list only a warning. That warning names the number
// 25, so it must follow when a key is added or removed.
const char* const kEvidence[] = {
    "charger", "ticket", "receipt",  "date", "air",   "hair",    "handprint", "pic1", "mess1",
    "pic2",    "mess2",  "pic3",     "call", "mess3", "pic4",    "mess4",     "card", "bills",
    "recorde", "skin",   "tracking", "gift", "cctv",  "dirpic1", "dirpic2"};
// The highest number of evidence rows that passes: 32 rows are accepted, 33 give an error. The 25
// required keys leave room for seven more.
constexpr size_t kEvidenceCells = 32;

const char* const kNpcNames[] = {"t_mer",         "r_mer",        "cafeowner",
                                 "fortuneteller", "lawyeroffice", "lawyer"};
// The npcs whose sign and offer may contain the price mark "@@". In their other texts the mark
// still gives a warning.
const char* const kPriceNpcs[] = {"t_mer", "r_mer", "cafeowner"};
// CheckNpc builds its message from this number but writes the range "_0 to _7" out by hand, so
// change the two together.
constexpr int kLawyerLines = 8;

// Endings asked for by name. They may do without a condition, yet should have a <special> text,
// and each needs a row in one of the two ending tables.
const char* const kNamedEndings[] = {
    "살해", "가출", "사랑의묘약은독약", "동반자살", "싸움은하지마세요", "살인", "시작도 못해보고"};
// Also listed in kNamedEndings; the two spellings must stay identical, or the rule for the name
// mark in the prologue no longer matches the row.
constexpr std::string_view kPrologueEnding = "시작도 못해보고";

const char* const kMiniGames[] = {"number", "salary", "dontmove"};

// --- helpers ----------------------------------------------------------------------------------

bool Has(std::string_view s, std::string_view part) {
  return s.find(part) != std::string::npos;
}

// Counts matches that don't overlap, resuming behind each one: "a,b,c" with "," matches at 1 and 3
// and gives 2. The part must not be empty, or the search would not advance and the loop would not
// end.
int Count(std::string_view s, std::string_view part) {
  int n = 0;
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
  return n;
}

// Compares the length with that of the trimmed text, so " 5" is padded (2 against 1) and "5" is
// not. An empty text is not padded.
bool Padded(std::string_view s) {
  return !s.empty() && eng::text::Trim(s).size() != s.size();
}

// Every variant of both languages.
template <class Fn>
void EachVariant(const Translate& t, Fn fn) {
  // The callback gets the language code with the man's text and then the woman's. It has no way to
  // stop the walk, so callers that want one finding per text keep a flag of their own.
  for (const auto& [code, n] : t.m_datas) {
    fn(code, n.m_man);
    fn(code, n.m_woman);
  }
}

// Highest "{N}" index in a format text; -1 with none. `malformed` when a brace stands alone.
int HighestArg(std::string_view s, bool* malformed) {
  // For example, "{0} of {12:n}" gives 12, while "{{x}}" gives -1 and is not malformed, because
  // doubled braces are escapes. The flag is only ever set, so the caller must pass it in as false.
  int highest = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '}') {
      if (i + 1 < s.size() && s[i + 1] == '}') {
        ++i;
      } else {
        *malformed = true;
      }
      continue;
    }
    if (s[i] != '{') continue;
    // A doubled opening brace is an escape; both characters are stepped over, so what follows is
    // not read as an index.
    if (i + 1 < s.size() && s[i + 1] == '{') {
      ++i;
      continue;
    }
    // The index is the run of digits right after the brace, and it must be followed by the closing
    // brace or by a colon that starts a format part.
    const size_t close = s.find('}', i);
    size_t j = i + 1;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    // The order of the tests matters: once a closing brace is known to exist, the digit scan must
    // have stopped at or before it, so reading s[j] stays within the text.
    if (close == std::string::npos || j == i + 1 || (s[j] != '}' && s[j] != ':')) {
      *malformed = true;
      continue;
    }
    // Digits that ParseInt can't turn into a number count as INT_MAX, so an absurdly long index is
    // reported as too high instead of slipping through.
    highest = std::max(highest, eng::text::ParseInt(s.substr(i + 1, j - i - 1)).value_or(INT_MAX));
    // Continues behind the placeholder, so its own closing brace is not taken for one that stands
    // alone.
    i = close;
  }
  return highest;
}

// Holds the loaded tables and the growing report for one pass over one folder. The steps share
// nothing but these members, and only LoadAll fills the tables.
class Checker {
 public:
  // The reader is built from the member m_dir, since the parameter has already been moved from.
  // Members are initialised in the order of their declaration, so m_dir has to stay declared
  // before m_reader.
  explicit Checker(std::string dir) : m_dir(std::move(dir)), m_reader(FolderReader(m_dir)) {}

  // Loading must come first, because several steps look names up in other tables. The order of the
  // steps is also the order of the findings in the output. The report is moved out at the end, so
  // a Checker serves for one run.
  ContentReport Run() {
    LoadAll();
    CheckCodeTexts();
    CheckImageTexts();
    CheckPlaces();
    CheckTouch();
    CheckFights();
    CheckItems();
    CheckEvidence();
    CheckEndings();
    CheckRecollections();
    CheckStory();
    CheckNpc();
    return std::move(m_report);
  }

 private:
  std::string File(std::string_view asset) const {
    return m_dir + "/" + std::string(asset) + ".xml";
  }
  void Error(std::string_view asset, int line, std::string what) {
    m_report.findings.push_back({File(asset), line, true, std::move(what)});
  }
  void Warn(std::string_view asset, int line, std::string what) {
    m_report.findings.push_back({File(asset), line, false, std::move(what)});
  }

  // Builds one table; a table that fails reports its error and stays out of the rules.
  template <class T, class... A>
  std::unique_ptr<T> Load(std::string_view asset, A&&... args) {
    // The reading warnings of the text elements become findings at their line.
    SetTextWarningHook(
        [this, asset](int line, const std::string& message) { Warn(asset, line, message); });
    // The constructor does the reading, so the hook is in place before it and warnings raised
    // while the table is built are recorded under this asset.
    auto table = std::make_unique<T>(std::string(asset), std::forward<A>(args)...);
    // The hook is cleared at once because it holds this Checker and a view of the asset name, and
    // neither should be used after this load.
    SetTextWarningHook(nullptr);
    if (table->Ok()) return table;
    // The loader's own error names the asset and line, and those are reported. The null result
    // then tells the check steps to skip the rules for this table.
    const LoadError& e = *table->Error();
    Error(e.asset, e.line, e.what);
    return nullptr;
  }

  void LoadAll() {
    eng::Log::SetEcho(false);  // the findings say it all, with the line
    m_code = Load<IngameText>("code_text0", m_reader);
    // A table that fails still adds a null entry, which keeps the positions equal to those in
    // kImageAssets. The six tables are handed the same dictionary.
    for (const char* a : kImageAssets)
      m_images.push_back(Load<IngameText>(a, m_reader, m_imageDic));
    m_normal = Load<Ending>("ending_normal", "normal", m_reader);
    m_special = Load<Ending>("ending_special", "special", m_reader);
    m_affir = Load<Affirmation>("affirmation", m_reader);
    m_evidence = Load<Evidence>("evidence", m_reader);
    m_fight = Load<Fight>("fight", m_reader);
    m_fightword = Load<FightWord>("fight_word0", m_reader);
    m_hint = Load<Hint>("hint", m_reader);
    m_item = Load<Item>("item", m_reader);
    m_miniGame = Load<MiniGame>("minigame", m_reader);
    m_monologue = Load<Monologue>("monologue", m_reader);
    m_movingTalk = Load<MovingTalk>("movingtalk", m_reader);
    m_npc = Load<NPC>("npc", m_reader);
    m_partner = Load<Partner>("partner", m_reader);
    m_partnerAnswer = Load<PartnerAnswer>("partner_answer", m_reader);
    m_place = Load<Place>("place", m_reader);
    m_player = Load<Player>("player", m_reader);
    m_recollect = Load<Recollect>("recollect", m_reader);
    m_recollectTalk = Load<RecollectionTalk>("recollection_talk", m_reader);
    m_touch = Load<Touch>("touch", m_reader);
    m_tutorial = Load<Tutorial>("tutorial", m_reader);
    eng::Log::SetEcho(true);
  }

  // "ㅇㅇ" fills in the partner's name only in texts built by GameString or EndingString; "@@"
  // takes a price only in the merchants' and café owner's sign and offer.
  void Marks(std::string_view asset, int line, std::string_view field, const Translate& t,
             bool nameMarks, bool priceMark = false) {
    // Every variant of the text is looked at, but one flag per kind of mark keeps it to one
    // warning each. With nameMarks set, the name mark itself is allowed and only the Japanese
    // particle rule applies; without it the mark is the finding.
    bool warnedName = false, warnedPrice = false, warnedParticle = false;
    EachVariant(t, [&](std::string_view code, const std::string& s) {
      if (!nameMarks && !warnedName && Has(s, "ㅇㅇ")) {
        Warn(asset, line,
             std::string(field) + ": \"ㅇㅇ\" is not replaced here and shows as written");
        warnedName = true;
      }
      if (!priceMark && !warnedPrice && Has(s, "@@")) {
        Warn(asset, line,
             std::string(field) +
                 ": \"@@\" takes a price only in a merchant's or the "
                 "café owner's sign and offer");
        warnedPrice = true;
      }
      if (nameMarks && !warnedParticle && code == GameValue::Language_Japanese &&
          (Has(s, "ㅇㅇ야") || Has(s, "ㅇㅇ이"))) {
        Warn(asset, line,
             std::string(field) +
                 ": Japanese text uses a Korean particle mark; write "
                 "the bare \"ㅇㅇ\"");
        warnedParticle = true;
      }
    });
  }

  // Padding matters because names are compared exactly. A lone place row " street" gives this
  // warning, a warning for an unknown place and an error that "street" is missing.
  void Key(std::string_view asset, int line, std::string_view what, std::string_view key) {
    if (Padded(key))
      Warn(asset, line,
           std::string(what) + " \"" + std::string(key) + "\" has white space around it");
  }

  // Looks only at white space around the value. An empty value passes, and whether the text is a
  // number at all is not tested here.
  void Number(std::string_view asset, int line, std::string_view what, std::string_view value) {
    if (Padded(value))
      Warn(asset, line,
           std::string(what) + " \"" + std::string(value) + "\" has white space around it");
  }

  // --- code and image texts -------------------------------------------------------------------

  void CheckCodeTexts() {
    if (!m_code) return;
    const char* asset = "code_text0";
    for (const char* key : kCodeKeys)
      if (!m_code->Find(key))
        Error(asset, 0, "the code text \"" + std::string(key) + "\" is missing");
    // Walks the keys the table really has, so texts that are not in kCodeKeys get the mark and
    // brace rules too. Find can be dereferenced because the key comes from the same table.
    for (const auto& [key, line] : m_code->Keys()) {
      const Translate& t = *m_code->Find(key);
      Marks(asset, line, key, t, false);
      auto fmt = kFormatKeys.find(key);
      bool reported = false;
      EachVariant(t, [&](std::string_view code, const std::string& s) {
        if (reported) return;
        // A text that isn't listed as a format is shown as it stands, so even a doubled brace
        // would appear on screen; one brace of either kind is enough for the warning.
        if (fmt == kFormatKeys.end()) {
          if (Has(s, "{") || Has(s, "}")) {
            Warn(asset, line, key + ": braces are shown as written (this text is not a format)");
            reported = true;
          }
          return;
        }
        bool malformed = false;
        const int highest = HighestArg(s, &malformed);
        // kFormatKeys holds the highest index, not the number of arguments: save_number has 0, so
        // "{1}" is an error and the message says the code passes 1. A text that uses fewer
        // placeholders is accepted.
        if (highest > fmt->second) {
          Error(asset, line,
                key + " (" + std::string(code) + "): {" + std::to_string(highest) +
                    "} has no argument; the code passes " + std::to_string(fmt->second + 1));
          reported = true;
        } else if (malformed) {
          Warn(asset, line,
               key + " (" + std::string(code) +
                   "): a brace that is not a placeholder shows as written");
          reported = true;
        }
      });
    }
    // Only the first of the two variants is counted in each language. Both zero and two or more
    // Latin "x" are errors, and the match is case sensitive, so "X" does not count.
    if (const Translate* t = m_code->Find("admob_request")) {
      int line = LineOf(m_code->Keys(), "admob_request");
      for (const auto& [code, n] : t->m_datas)
        if (Count(n.m_man, "x") != 1)
          Error(asset, line,
                "admob_request (" + std::string(code) +
                    "): needs exactly one Latin \"x\", the "
                    "countdown mark; it has " +
                    std::to_string(Count(n.m_man, "x")));
    }
    if (const Translate* t = m_code->Find("time_midnight")) {
      int line = LineOf(m_code->Keys(), "time_midnight");
      for (const auto& [code, n] : t->m_datas) {
        // The ASCII comma divides the time from the activity. None is an error, since there is
        // nothing to split at; with two or more the first still splits, so that is only a warning.
        // The East Asian comma does not count and gets a hint of its own.
        const int commas = Count(n.m_man, ",");
        if (commas == 0)
          Error(asset, line,
                "time_midnight (" + std::string(code) +
                    "): needs one ASCII \",\" between the time "
                    "and the activity" +
                    (Has(n.m_man, "、") ? " (not \"、\")" : ""));
        else if (commas > 1)
          Warn(asset, line,
               "time_midnight (" + std::string(code) +
                   "): only the first \",\" splits; the others "
                   "show in the activity");
      }
    }
  }

  // Needed because Find returns the text without its line. It gives the line of the first match,
  // or 0 when the key is not there.
  static int LineOf(const std::vector<std::pair<std::string, int>>& keys, std::string_view key) {
    for (const auto& [k, line] : keys)
      if (k == key) return line;
    return 0;
  }

  void CheckImageTexts() {
    for (size_t i = 0; i < m_images.size(); ++i) {
      // A null entry is a table that failed to load and has been reported already.
      if (!m_images[i]) continue;
      for (const auto& [key, line] : m_images[i]->Keys()) {
        Key(kImageAssets[i], line, "key", key);
        Marks(kImageAssets[i], line, key, *m_images[i]->Find(key), false);
      }
    }
  }

  // --- places and touchables ------------------------------------------------------------------

  void CheckPlaces() {
    if (!m_place) return;
    // Filled while the rows are checked against the known places, then used the other way round to
    // find known places without a row. The second loop must therefore come after the first.
    std::set<std::string> seen;
    for (const auto& e : m_place->m_list) {
      Key("place", e.m_line, "place key", e.m_placeName);
      if (!seen.insert(e.m_placeName).second)
        Error("place", e.m_line, "the place \"" + e.m_placeName + "\" is listed twice");
      if (std::find(std::begin(kPlaces), std::end(kPlaces), e.m_placeName) == std::end(kPlaces))
        Warn("place", e.m_line, "\"" + e.m_placeName + "\" is not one of the seven place keys");
      Marks("place", e.m_line, e.m_placeName, e.m_callName, false);
    }
    for (const char* p : kPlaces)
      if (!seen.count(p)) Error("place", 0, "the place \"" + std::string(p) + "\" is missing");
  }

  void CheckTouch() {
    if (!m_touch) return;
    // Catches double rows and afterwards tells which of the required touch names have none.
    std::set<std::string> seen;
    for (const auto& e : m_touch->m_list) {
      Key("touch", e.m_line, "object name", e.m_name);
      if (!seen.insert(e.m_name).second)
        Error("touch", e.m_line, "the object \"" + e.m_name + "\" is listed twice");
      Marks("touch", e.m_line, e.m_name, e.m_text, false);
    }
    for (const char* n : kTouchNames)
      if (!seen.count(n)) Error("touch", 0, "the touchable \"" + std::string(n) + "\" has no row");
  }

  // --- fights ---------------------------------------------------------------------------------

  void CheckFights() {
    if (!m_fight) return;
    // Has to be complete before the two lookups further down, which ask whether a fight exists
    // under a literal name or under a touch row's Korean name.
    std::set<std::string> situations;
    for (const auto& d : m_fight->m_list) {
      Key("fight", d.m_line, "situation", d.m_situation);
      if (!situations.insert(d.m_situation).second)
        Error("fight", d.m_line, "the situation \"" + d.m_situation + "\" is listed twice");
      CheckFightSteps(d);
    }
    if (m_fightword)
      for (const auto& [name, line] : m_fightword->m_keys)
        Marks("fight_word0", line, name, m_fightword->m_dic.at(name), false);
    for (const char* s : kFightLiterals)
      if (!situations.count(s))
        Error("fight", 0, "the fight \"" + std::string(s) + "\" is missing");
    if (m_touch) {
      for (const char* object : kFightObjects) {
        const auto* row = m_touch->Find(object);
        if (!row) continue;  // reported with the touch rows
        // The Korean label of a touch row doubles as the key of its fight. Changing the label
        // alone breaks the link, and so does a stray space at its end, which the message points
        // out.
        const std::string& key = row->m_text.GetKorean();
        if (!situations.count(key))
          Error("touch", row->m_line,
                std::string(object) + ": its Korean name \"" + key + "\" names no fight situation" +
                    (Padded(key) ? " (it has white space around it)" : ""));
      }
    }
  }

  // Walks the steps in order and carries three facts along: whether a partner line has been seen,
  // how many closing lines there were, and the position counted from 1.
  void CheckFightSteps(const Fight::Data& d) {
    bool partnerLine = false;
    int closing = 0;
    size_t index = 0;
    for (const auto& [name, step] : d.m_elem) {
      ++index;
      for (const auto* sel : {&step.m_select1, &step.m_select2}) {
        // A choice is optional, so the first dereference reaches the holder, which is tested here,
        // and the second the choice itself.
        if (!*sel) continue;
        const Fight::Select& s = **sel;
        if (m_fightword && !m_fightword->m_dic.count(s.m_shot))
          Error("fight", s.m_line, "shot \"" + s.m_shot + "\" has no row in fight_word0");
        Marks("fight", s.m_line, d.m_situation + "/" + name, s.m_text, true);
      }
      // A step without a talk has no talker to judge; its choices have been checked by now.
      if (!step.m_talk) continue;
      const Fight::Talk& t = *step.m_talk;
      Marks("fight", t.m_line, d.m_situation + "/" + name, t.m_text, true);
      if (t.m_talker.empty() || t.m_talker == " ") {
        Warn("fight", t.m_line, d.m_situation + "/" + name + ": an empty talker skips the step");
      } else if (t.m_talker == Fight::kPartner) {
        partnerLine = true;
        // One missing choice is already an error; a partner line needs both of them.
        if (!step.m_select1 || !step.m_select2)
          Error("fight", t.m_line,
                d.m_situation + "/" + name +
                    ": a partner line needs <select1> "
                    "and <select2>");
      } else if (t.m_talker == Fight::kPartnerA || t.m_talker == Fight::kPartnerB) {
        // The flag stays set after the first partner line, so only answers that come before it are
        // reported.
        if (!partnerLine)
          Warn("fight", t.m_line,
               d.m_situation + "/" + name +
                   ": an answer with no partner line "
                   "before it");
        if (t.m_text.GetKorean().empty())
          Warn("fight", t.m_line,
               d.m_situation + "/" + name + ": an answer is always shown; this one is empty");
      } else if (t.m_talker == Fight::kPlayer) {
        ++closing;
        // The position starts at 1, so it equals the number of steps exactly at the last one. In a
        // fight of five steps, a closing line in step 4 gives the warning.
        if (index != d.m_elem.size())
          Warn("fight", t.m_line,
               d.m_situation + "/" + name +
                   ": the closing line is not the last "
                   "step");
      } else {
        Warn("fight", t.m_line,
             d.m_situation + "/" + name + ": unknown talker \"" + t.m_talker + "\" skips the step");
      }
    }
    // Both none and more than one closing line are reported, with the count in the message.
    if (closing != 1)
      Warn("fight", d.m_line,
           d.m_situation + ": has " + std::to_string(closing) +
               " closing lines (talker \"플레이어\"); one is expected");
  }

  // --- items and evidence ---------------------------------------------------------------------

  void CheckItems() {
    if (!m_item) return;
    std::set<std::string> seen;
    for (const auto& e : m_item->m_list) {
      if (!seen.insert(e.m_name).second)
        Error("item", e.m_line, "the item \"" + e.m_name + "\" is listed twice");
      // An unknown name is only a warning because its row is skipped, whereas an item from the
      // list without a row, checked after the loop, is an error.
      if (std::find(Item::kNames.begin(), Item::kNames.end(), e.m_name) == Item::kNames.end())
        Warn("item", e.m_line,
             "\"" + e.m_name +
                 "\" is no item; the row is skipped (\"Error Create "
                 "Item null\")");
      Number("item", e.m_line, "price", e.m_price);
      Number("item", e.m_line, "value", e.m_value);
      // The waiting thought may contain the name mark; the four texts in the loop below may not.
      Marks("item", e.m_line, e.m_name + "/think/wait", e.m_wait, true);
      for (const auto* t : {&e.m_recorde, &e.m_buy, &e.m_install, &e.m_explain})
        Marks("item", e.m_line, e.m_name, *t, false);
    }
    for (auto n : Item::kNames)
      if (!seen.count(std::string(n)))
        Error("item", 0, "the item \"" + std::string(n) + "\" is missing");
  }

  void CheckEvidence() {
    if (!m_evidence) return;
    std::set<std::string> seen;
    for (const auto& e : m_evidence->m_list) {
      Key("evidence", e.m_line, "evidence key", e.m_data_name);
      Number("evidence", e.m_line, "important", e.m_data_important);
      Number("evidence", e.m_line, "alimony", e.m_data_alimoney);
      if (!seen.insert(e.m_data_name).second)
        Error("evidence", e.m_line, "the evidence \"" + e.m_data_name + "\" is listed twice");
      if (std::find(std::begin(kEvidence), std::end(kEvidence), e.m_data_name) ==
          std::end(kEvidence))
        Warn("evidence", e.m_line,
             "\"" + e.m_data_name +
                 "\" is not one of the 25 evidence keys; "
                 "nothing in play yields it");
      for (const auto* t : {&e.m_callName, &e.m_message, &e.m_callected, &e.m_notcallected})
        Marks("evidence", e.m_line, e.m_data_name, *t, false);
      // The explanation is the one evidence text in which the name mark is accepted; the four
      // above it would show the mark as written.
      Marks("evidence", e.m_line, e.m_data_name + "/explain", e.m_explain, true);
    }
    // Thought group 3 and the endings asked for with important evidence need more than three.
    int important = 0;
    // A row counts once however high its importance is. Three important rows give the warning,
    // four do not, which matches "more than three".
    for (const auto& e : m_evidence->m_list) important += e.Important() >= 1 ? 1 : 0;
    if (important < 4)
      Warn("evidence", 0,
           "only " + std::to_string(important) +
               " important evidence; the last thought group needs more than three");
    for (const char* k : kEvidence)
      if (!seen.count(k))
        Error("evidence", 0, "the evidence \"" + std::string(k) + "\" is missing");
    if (m_evidence->m_list.size() > kEvidenceCells)
      Error("evidence", 0,
            std::to_string(m_evidence->m_list.size()) + " evidence rows; the lawyer's view holds " +
                std::to_string(kEvidenceCells));
  }

  // --- endings and hints ----------------------------------------------------------------------

  void CheckEndings() {
    // Shared by both ending tables, so a name that occurs once in each is still a duplicate. It is
    // also what the hints are matched against further down.
    std::set<std::string> names;
    for (const auto* table : {m_normal.get(), m_special.get()}) {
      if (!table) continue;
      const std::string& asset = table->m_pathName;
      for (const auto& e : table->m_list) {
        Key(asset, e.m_line, "ending name", e.m_dataName);
        if (!names.insert(e.m_dataName).second)
          Error(asset, e.m_line,
                "the ending \"" + e.m_dataName +
                    "\" is listed twice (both tables "
                    "share one list)");
        if (e.m_state != "good" && e.m_state != "bad" && e.m_state != "normal")
          Warn(asset, e.m_line,
               e.m_dataName + ": state \"" + e.m_state +
                   "\" is none of good, "
                   "bad, normal");
        for (const auto* r : {&e.m_condition_affection, &e.m_condition_money,
                              &e.m_condition_evidence_normal, &e.m_condition_evidence_important}) {
          Number(asset, e.m_line, "range", *r);
          // An empty text means no condition and is not parsed. A range is reported when its lower
          // end lies above its upper end, as with 70 and 40, since no value can meet it.
          const auto range = r->empty() ? std::nullopt : ParseRange(*r);
          if (range && range->first > range->second)
            Warn(asset, e.m_line, e.m_dataName + ": the range \"" + *r + "\" holds no value");
        }
        // Being asked for by name changes two rules: such an ending may lack conditions without a
        // warning, but it should have a <special> text that keeps it out of the choice at the end
        // of the story.
        const bool named = std::find(std::begin(kNamedEndings), std::end(kNamedEndings),
                                     e.m_dataName) != std::end(kNamedEndings);
        // One filled field out of the six is enough; an ending with none of them is reported
        // unless it is asked for by name.
        const bool anyCondition =
            !e.m_condition_affection.empty() || !e.m_condition_money.empty() ||
            !e.m_condition_evidence_normal.empty() || !e.m_condition_evidence_important.empty() ||
            !e.m_condition_evidence_item.empty() || !e.m_condition_evidence_special.empty();
        if (!anyCondition && !named)
          Warn(asset, e.m_line, e.m_dataName + ": no condition is set, so the ending is never met");
        if (named && e.m_condition_evidence_special.empty())
          Warn(asset, e.m_line,
               e.m_dataName +
                   ": an ending asked for by name should have a "
                   "<special> text, or the end-of-story choice may pick it");
        // The item names a row of the evidence table, so the rule is left out when that table did
        // not load. Otherwise each such ending would get an error of its own.
        if (!e.m_condition_evidence_item.empty() && m_evidence &&
            !m_evidence->Find(e.m_condition_evidence_item))
          Error(
              asset, e.m_line,
              e.m_dataName + ": <item> \"" + e.m_condition_evidence_item + "\" names no evidence");
        Marks(asset, e.m_line, e.m_dataName + "/contents", e.m_contents, true);
        Marks(asset, e.m_line, e.m_dataName + "/callname", e.m_callName, false);
        Marks(asset, e.m_line, e.m_dataName + "/explain", e.m_condition_evidence_explain, false);
        // Limits each of the two rules to one warning per ending, although the story has several
        // variants.
        bool eotda = false, prologue = false;
        EachVariant(e.m_contents, [&](std::string_view, const std::string& s) {
          if (!eotda && Has(s, "ㅇㅇ이었다")) {
            Warn(asset, e.m_line,
                 e.m_dataName +
                     "/contents: ending stories do not fix "
                     "\"ㅇㅇ이었다\" after a vowel");
            eotda = true;
          }
          if (!prologue && e.m_dataName == kPrologueEnding && Has(s, "ㅇㅇ")) {
            Warn(asset, e.m_line,
                 e.m_dataName +
                     "/contents: the prologue shows it with no name "
                     "put in");
            prologue = true;
          }
        });
      }
    }
    // Judged only when both tables loaded, because a named ending may stand in either one and a
    // failed table would make its endings look missing.
    if (m_normal && m_special)
      for (const char* n : kNamedEndings)
        if (!names.count(n))
          Error("ending_special", 0,
                "the ending \"" + std::string(n) +
                    "\" is asked for by name "
                    "but has no row");
    // The rest of the method is about hints, so it can end here. Rules for endings alone belong
    // above this line, or they would be lost whenever the hint table fails to load.
    if (!m_hint) return;
    std::set<std::string> hinted;
    for (const auto& h : m_hint->m_list) {
      if (h.m_uiType != "0" && h.m_uiType != "1" && h.m_uiType != "2" && h.m_uiType != "3")
        Warn(
            "hint", h.m_line,
            h.m_name + ": uitype \"" + h.m_uiType + "\" is none of 0 to 3; the basic layout shows");
      if (!hinted.insert(h.m_name).second)
        Warn("hint", h.m_line, "a second hint for \"" + h.m_name + "\"");
      // Without both ending tables the set of names is incomplete, and good hints would be
      // reported as pointing nowhere.
      if ((m_normal && m_special) && !names.count(h.m_name))
        Warn("hint", h.m_line, "\"" + h.m_name + "\" names no ending");
      for (const auto* t :
           {&h.m_affection, &h.m_money, &h.m_evidence1, &h.m_evidence2, &h.m_explain})
        Marks("hint", h.m_line, h.m_name, *t, false);
    }
    // The opposite direction: an ending without a hint is reported at the ending's own line and
    // file, since the hint table has no row to point to.
    for (const auto* table : {m_normal.get(), m_special.get()}) {
      if (!table) continue;
      for (const auto& e : table->m_list)
        if (!hinted.count(e.m_dataName))
          Warn(table->m_pathName, e.m_line,
               e.m_dataName + ": no hint; its hint window opens empty");
    }
  }

  // --- recollections --------------------------------------------------------------------------

  void CheckRecollections() {
    // The talk names are collected while the talks are checked and used for the affirmations
    // afterwards, so that order must be kept. The second set only finds statements listed twice.
    std::set<std::string> talks, affirmed;
    if (m_recollect) {
      std::set<std::string> seen;
      for (const auto& r : m_recollect->m_list) {
        Key("recollect", r.m_line, "recollection key", r.m_name);
        if (!seen.insert(r.m_name).second)
          Error("recollect", r.m_line, "the recollection \"" + r.m_name + "\" is listed twice");
        Marks("recollect", r.m_line, r.m_name + "/callName", r.m_callname, false);
        // The three click texts may contain the name mark, unlike the name shown above them.
        for (const auto* t : {&r.m_firstclick, &r.m_secondclick, &r.m_thridclick})
          Marks("recollect", r.m_line, r.m_name, *t, true);
      }
    }
    if (m_recollectTalk) {
      for (const auto& t : m_recollectTalk->m_list) {
        talks.insert(t.m_dataName);
        if (m_recollect && !m_recollect->Find(t.m_dataName))
          Error("recollection_talk", t.m_line, "\"" + t.m_dataName + "\" names no recollection");
        for (const auto* talk : {&t._0, &t._1, &t._2, &t._3}) {
          Marks("recollection_talk", t.m_line, t.m_dataName, talk->m_player, true);
          Marks("recollection_talk", t.m_line, t.m_dataName, talk->m_partner, true);
        }
      }
    }
    if (m_affir) {
      for (const auto& a : m_affir->m_list) {
        if (!affirmed.insert(a.m_name).second)
          Error("affirmation", a.m_line, "the statement \"" + a.m_name + "\" is listed twice");
        // A statement needs both a recollection and a talk under the same name. Each link is
        // tested only if the other table loaded, so one broken file does not cause errors for rows
        // in another.
        if (m_recollect && !m_recollect->Find(a.m_name))
          Error("affirmation", a.m_line, "\"" + a.m_name + "\" names no recollection");
        if (m_recollectTalk && !talks.count(a.m_name))
          Error("affirmation", a.m_line,
                "\"" + a.m_name +
                    "\" has no recollection talk; the "
                    "replay button needs one");
        for (const auto* t : {&a._0, &a._1, &a._2})
          Marks("affirmation", a.m_line, a.m_name, *t, false);
      }
    }
    if (m_recollect && !m_recollect->Find("picture"))
      Error("recollect", 0, "the recollection \"picture\" is missing (the top bar plays its talk)");
    if (m_recollectTalk && !talks.count("picture"))
      Error("recollection_talk", 0, "the talk of \"picture\" is missing");
  }

  // --- story tables ---------------------------------------------------------------------------

  void CheckStory() {
    // The blocks from here on don't depend on one another; each runs if its own table loaded.
    if (m_player) {
      for (const auto k : Player::kDateKeys)
        if (!m_player->m_date.Contains(k))
          Error("player", m_player->m_date_line, "<date> needs <" + std::string(k) + ">");
      // The loop above finds date choices that are missing, this one finds entries that are no
      // date choice.
      for (const auto& [key, d] : m_player->m_date) {
        if (std::find(Player::kDateKeys.begin(), Player::kDateKeys.end(), key) ==
            Player::kDateKeys.end())
          Warn("player", d.m_line, Tag(key) + " is no date choice");
        Number("player", d.m_line, key + "/money", d.m_money);
        Number("player", d.m_line, key + "/affection", d.m_affection);
      }
      for (const auto* t : {&m_player->m_fight, &m_player->m_nomoney, &m_player->m_voodoo,
                            &m_player->m_ending, &m_player->m_phone})
        Marks("player", 0, "self-talk", *t, false);
    }
    if (m_partner) {
      // Indexed directly by the row's group, so the loader must keep that within 0 to 4. Only
      // slots 1 to 4 are asked about afterwards.
      bool group[5] = {};
      for (const auto& e : m_partner->m_list) {
        group[e.m_group] = true;
        if (e.m_place != "1" && e.m_place != "2" && e.m_place != "3" && e.m_place != "4")
          Warn("partner", e.m_line,
               "place \"" + e.m_place +
                   "\" is no group; the row joins the "
                   "group before it");
        Marks("partner", e.m_line, "player", e.m_player, true);
        for (const auto* t : {&e.m_affection100, &e.m_affection70, &e.m_affection40})
          Marks("partner", e.m_line, "answer", *t, true);
        // This answer is a single text without language variants, so it can't go through Marks and
        // is searched directly.
        if (Has(e.m_affection10, "ㅇㅇ"))
          Warn("partner", e.m_line, "affection10to0 is shown as stored: \"ㅇㅇ\" shows as written");
      }
      for (int g = 1; g <= 4; ++g)
        if (!group[g]) Error("partner", 0, "the talk group " + std::to_string(g) + " has no row");
    }
    if (m_partnerAnswer) {
      for (const auto& t : m_partnerAnswer->m_list) Marks("partner_answer", 0, "t", t, false);
      Marks("partner_answer", 0, "burn", m_partnerAnswer->m_burn, false);
    }
    if (m_monologue) {
      bool group[4] = {};
      for (const auto& e : m_monologue->m_list) {
        const int g = e.Serious();
        Number("monologue", e.m_line, "serious", e.m_serious);
        // The range test comes before the index is used, since the array has only the slots 0 to
        // 3. A bad row is reported and fills no group, so its intended group may be reported as
        // empty too.
        if (g < 0 || g > 3)
          Error("monologue", e.m_line, "serious \"" + e.m_serious + "\" is no group (0 to 3)");
        else
          group[g] = true;
        Marks("monologue", e.m_line, "monologue", e.m_text, true);
      }
      for (int g = 0; g < 4; ++g)
        if (!group[g])
          Error("monologue", 0, "the thought group " + std::to_string(g) + " has no row");
    }
    if (m_movingTalk) {
      // Collected during the walk over the rows, then compared with the fixed list to find places
      // that have no walking talk.
      std::set<std::string> places;
      for (const auto& e : m_movingTalk->m_list) {
        places.insert(e.m_place);
        if (std::find(MovingTalk::kPlaces.begin(), MovingTalk::kPlaces.end(), e.m_place) ==
            MovingTalk::kPlaces.end())
          Error("movingtalk", e.m_line,
                "place \"" + e.m_place +
                    "\" is none of 집, 공원, 카페, "
                    "레스토랑");
        for (const auto k : MovingTalk::kTalkKeys)
          if (!e.m_talk.Contains(k))
            Error("movingtalk", e.m_line, "the talk needs <" + std::string(k) + ">");
        for (const auto& [key, talk] : e.m_talk) {
          Marks("movingtalk", e.m_line, key, talk.m_player, true);
          Marks("movingtalk", e.m_line, key, talk.m_partner, true);
        }
      }
      for (const auto p : MovingTalk::kPlaces)
        if (!places.count(std::string(p)))
          Error("movingtalk", 0, "no walking talk for \"" + std::string(p) + "\"");
    }
    if (m_miniGame) {
      for (const char* n : kMiniGames)
        if (!m_miniGame->Find(n))
          Error("minigame", 0, "the minigame \"" + std::string(n) + "\" is missing");
      for (const auto& g : m_miniGame->m_list)
        Marks("minigame", g.m_line, g.m_game_name, g.m_fail, false);
    }
    if (m_tutorial) {
      for (const auto* n : {&m_tutorial->m_normal, &m_tutorial->m_end}) {
        // The set is new for each of the two parts, so both are numbered from 0 on their own.
        std::set<int> seqs;
        for (const auto& t : n->m_talks) {
          const int s = t.Seq();
          // In range and not repeated together mean that the numbers run from 0 without gaps. With
          // three talks numbered 0, 1 and 3, the 3 is reported as outside 0 to 2.
          if (s < 0 || s >= static_cast<int>(n->m_talks.size()))
            Error("tutorial", t.m_line,
                  "seq " + t.m_seq + " is outside 0 to " + std::to_string(n->m_talks.size() - 1));
          else if (!seqs.insert(s).second)
            Error("tutorial", t.m_line, "seq " + t.m_seq + " is used twice");
          Marks("tutorial", t.m_line, "talk", t.m_text, false);
        }
      }
    }
  }

  // --- npc --------------------------------------------------------------------------------------

  void CheckNpc() {
    if (!m_npc) return;
    std::set<std::string> seen;
    for (const auto& e : m_npc->m_list) {
      Key("npc", e.m_line, "npc key", e.m_name);
      if (!seen.insert(e.m_name).second)
        Error("npc", e.m_line, "the npc \"" + e.m_name + "\" is listed twice");
      // Decides whether "@@" is accepted in the two price texts below. The name mark is not
      // accepted in either case.
      const bool priced =
          std::find(std::begin(kPriceNpcs), std::end(kPriceNpcs), e.m_name) != std::end(kPriceNpcs);
      Marks("npc", e.m_line, e.m_name + "/box/sign", e.m_box.m_sign, false, priced);
      Marks("npc", e.m_line, e.m_name + "/item/talk", e.m_item.m_talk, false, priced);
      for (const auto* t :
           {&e.m_callName, &e.m_nomoney, &e.m_evi, &e.m_eviAnswer, &e.m_item.m_yes, &e.m_item.m_no,
            &e.m_item.m_think, &e.m_box.m_color, &e.m_box.m_last, &e.m_talk.m_first,
            &e.m_talk.m_second, &e.m_talk.m_thrid, &e.m_talk.m_reward, &e.m_talk.m_rewardend})
        Marks("npc", e.m_line, e.m_name, *t, false);
      // The user numbers the cafe lines from their names: "_0" ... count - 1.
      std::set<int> numbers;
      // The number of lines sets the valid names: with three lines, "_0" to "_2" pass and "_3" is
      // an error, which also shows that a number has been left out.
      const int count = static_cast<int>(e.m_cafe.m_text.size());
      for (const auto& [key, text] : e.m_cafe.m_text) {
        Marks("npc", e.m_line, e.m_name + "/cafe/" + key, text, false);
        // A key of one character has no number part and counts as unreadable, so it ends up in the
        // same error as "_x".
        auto n = key.size() > 1 ? eng::text::ParseInt(key.substr(1)) : std::nullopt;
        if (key[0] != '_' || !n || *n < 0 || *n >= count)
          Error("npc", e.m_line,
                e.m_name + "/cafe: <" + key + "> must be \"_N\" with N from 0 to " +
                    std::to_string(count - 1));
        else
          numbers.insert(*n);
      }
      // The first-meeting lines are split at line breaks: one at either end is an empty line.
      const std::string& first = e.m_talk.m_first.GetKorean();
      if (e.m_name == "lawyeroffice" && !first.empty() &&
          (first.front() == '\n' || first.back() == '\n'))
        Warn("npc", e.m_line,
             "lawyeroffice/talk/first: a line break at the start or end makes an "
             "empty line");
      // The loop above can't see a shortened list: six lines named "_0" to "_5" are all in range.
      // Only the fixed count shows that two are missing.
      if (e.m_name == "lawyer" && count != kLawyerLines)
        Error("npc", e.m_line,
              "lawyer/cafe: needs the " + std::to_string(kLawyerLines) +
                  " advice lines _0 to _7, has " + std::to_string(count));
    }
    for (const char* n : kNpcNames)
      if (!seen.count(n)) Error("npc", 0, "the npc \"" + std::string(n) + "\" is missing");
  }

  std::string m_dir;
  ResourceReader m_reader;
  // Filled by Error and Warn in the order in which problems are found, and handed over at the end
  // of Run.
  ContentReport m_report;
  // Shared by the image text tables, which are given it while they load.
  TextDictionary m_imageDic;
  // Like the table pointers after it, null until LoadAll has run and still null if the table
  // failed to load. Check it before use.
  std::unique_ptr<IngameText> m_code;
  std::vector<std::unique_ptr<IngameText>> m_images;
  std::unique_ptr<Ending> m_normal, m_special;
  std::unique_ptr<Affirmation> m_affir;
  std::unique_ptr<Evidence> m_evidence;
  std::unique_ptr<Fight> m_fight;
  std::unique_ptr<FightWord> m_fightword;
  std::unique_ptr<Hint> m_hint;
  std::unique_ptr<Item> m_item;
  std::unique_ptr<MiniGame> m_miniGame;
  std::unique_ptr<Monologue> m_monologue;
  std::unique_ptr<MovingTalk> m_movingTalk;
  std::unique_ptr<NPC> m_npc;
  std::unique_ptr<Partner> m_partner;
  std::unique_ptr<PartnerAnswer> m_partnerAnswer;
  std::unique_ptr<Place> m_place;
  std::unique_ptr<Player> m_player;
  std::unique_ptr<Recollect> m_recollect;
  std::unique_ptr<RecollectionTalk> m_recollectTalk;
  std::unique_ptr<Touch> m_touch;
  std::unique_ptr<Tutorial> m_tutorial;
};

}  // namespace

std::string ContentFinding::Text() const {
  std::string out = file + ":";
  if (line > 0) out += std::to_string(line) + ":";
  return out + (error ? " " : " warning: ") + what;
}

int ContentReport::Errors() const {
  int n = 0;
  for (const auto& f : findings) n += f.error ? 1 : 0;
  return n;
}

// Found by subtraction, as a finding is either an error or a warning.
int ContentReport::Warnings() const {
  return static_cast<int>(findings.size()) - Errors();
}

ContentReport CheckContent(const std::string& dir) {
  // The loaders' own warning lines ("[translate] error xml ...") are not findings of their own.
  return Checker(dir).Run();
}

// Returns 0 when there are no errors, even if there are warnings, 1 when the content has errors,
// and 2 for wrong usage or a missing folder, so a script can tell bad content from a bad call.
int ContentCheckMain(const std::vector<std::string>& args) {
  std::vector<std::string> rest = args;
  // The word "check" may be left out, so both "check DIR" and "DIR" alone work. It is removed from
  // a copy, and what remains may be one folder at most.
  if (!rest.empty() && rest[0] == "check") rest.erase(rest.begin());
  if (rest.size() > 1 || (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h"))) {
    std::cerr << "usage: eighteen content check [DIR]   (default assets/doc/ver_1)\n";
    return 2;
  }
  // Trailing slashes are cut off below so that file names don't get a doubled one: "doc/" becomes
  // "doc", while a lone "/" stays as it is.
  std::string dir = rest.empty() ? "assets/doc/ver_1" : rest[0];
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // With an error code passed in, is_directory reports a missing or unreadable path as false
  // instead of throwing, and the fallback and the message below rely on that.
  std::error_code ec;
#ifdef EIGHTEEN_SOURCE_DIR
  // Run from a build folder: the default means the source tree's content.
  if (rest.empty() && !std::filesystem::is_directory(dir, ec))
    dir = std::string(EIGHTEEN_SOURCE_DIR) + "/" + dir;
#endif
  if (!std::filesystem::is_directory(dir, ec)) {
    std::cerr << "eighteen content check: no content folder " << dir << "\n";
    return 2;
  }
  const ContentReport report = CheckContent(dir);
  // Findings and the summary go to standard output, while usage and folder problems go to standard
  // error, so redirected output holds results only.
  for (const auto& f : report.findings) std::cout << f.Text() << "\n";
  std::cout << "content check: " << report.Errors() << " errors, " << report.Warnings()
            << " warnings\n";
  return report.Errors() > 0 ? 1 : 0;
}

}  // namespace tool
