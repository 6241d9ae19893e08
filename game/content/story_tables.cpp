/*
 * Reads the story assets into typed records. Each table's constructor hands name and reader to
 * Loader and then runs LoadXml(), which takes the root from Document() and walks its children in
 * document order. Reading goes on after most failures: the Loader keeps the first one and the
 * helpers return empty values, so whoever builds a table must check Ok() before using it. Numbers
 * are checked while loading but stay strings, and are parsed on each access.
 */
#include "game/content/story_tables.h"

#include "engine/core/text.h"

namespace TextData {

namespace {
// Text that does not parse counts as 0, which covers the empty strings of a table that was never
// loaded.
int IntOr0(const std::string& s) {
  return eng::text::ParseInt(s).value_or(0);
}
}  // namespace

// --- player -----------------------------------------------------------------------------------

void Player::Date::Load(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_money = in.RequiredValue(node, "money");
  m_affection = in.RequiredValue(node, "affection");
  // A missing value comes back empty and its failure is already recorded, so checking it as a
  // number would add nothing. Ok() covers the whole table, so a failure in an earlier row skips
  // these checks too.
  if (!in.Ok()) return;
  // The label names the row as well: for the child park it reads "<park><money>".
  in.CheckInt(node, Tag(node.name()) + "<money>", m_money);
  in.CheckInt(node, Tag(node.name()) + "<affection>", m_affection);
}

int Player::Date::Money() const {
  return IntOr0(m_money);
}
int Player::Date::Affection() const {
  return IntOr0(m_affection);
}

Player::Player(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  // The call has to be made here and not in Loader's constructor, where the override of the
  // derived class is not yet in effect.
  LoadXml();
}

void Player::LoadXml() {
  auto root = Document();
  if (!root) return;
  // These five texts are optional: a missing child gives an empty text and no failure.
  m_fight = CreateTranslate(*root, "fight");
  m_nomoney = CreateTranslate(*root, "nomoney");
  m_voodoo = CreateTranslate(*root, "voodoo");
  m_ending = CreateTranslate(*root, "ending");
  m_phone = CreateTranslate(*root, "phone");
  // A missing child yields a node that tests false, with the failure recorded; the remaining
  // fields are still read.
  if (eng::XmlNode date = RequiredChild(*root, "date")) {
    m_date_line = date.Line();
    m_date = ReadKeyed<Date>(date, [this](const eng::XmlNode& c) {
      Date d;
      d.Load(c, *this);
      return d;
    });
  }
  m_nightAffection = RequiredValue(*root, "night_affection");
  m_dateTalk = RequiredValue(*root, "date_talk");
  // When the work element itself is missing, that is the failure kept, because it is recorded
  // before the one for x.
  m_work_x = RequiredValue(RequiredChild(*root, "work"), "x");
  m_work_y = m_work_x;
  // Guards the dereferences below: with no failure recorded, the required children are known to
  // exist.
  if (!Ok()) return;
  CheckInt(*root->child("night_affection"), "<night_affection>", m_nightAffection);
  CheckInt(*root->child("date_talk"), "<date_talk>", m_dateTalk);
  CheckFloat(*root->child("work"), "<work><x>", m_work_x);
}

// Maps a choice to its element name, so 1 looks up "park". Choices such as -1 or 4 give null, and
// so does a key that the asset leaves out.
const Player::Date* Player::GetDate(int choice) const {
  if (choice < 0 || choice >= static_cast<int>(kDateKeys.size())) return nullptr;
  return m_date.Find(kDateKeys[choice]);
}

int Player::NightAffection() const {
  return IntOr0(m_nightAffection);
}
int Player::DateTalk() const {
  return IntOr0(m_dateTalk);
}
float Player::WorkX() const {
  return eng::text::ParseFloat(m_work_x).value_or(0.0f);
}

// --- partner ----------------------------------------------------------------------------------

void Partner::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_place = in.RequiredAttr(node, "place");
  m_player = Loader::CreateTranslate(node, "player");
  // Element names are matched letter for letter with the asset. A name that does not match leaves
  // an empty text without a failure, whereas affection10to0 is required.
  m_affection100 = Loader::CreateTranslate(node, "affectio100to70");
  m_affection70 = Loader::CreateTranslate(node, "affcetion70to41");
  m_affection40 = Loader::CreateTranslate(node, "affection40to11");
  m_affection10 = in.RequiredValue(node, "affection10to0");
}

Partner::Partner(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Partner::LoadXml() {
  auto root = Document();
  if (!root) return;
  int group = 1;
  for (const auto& row : root->children("data")) {
    Elem e;
    e.LoadXml(row, *this);
    // Only a single character from 1 to 4 changes the group; other values keep the running one.
    // Rows with the places "2", "park", "3" get the groups 2, 2 and 3, and "12" would change
    // nothing.
    if (e.m_place.size() == 1 && e.m_place[0] >= '1' && e.m_place[0] <= '4')
      group = e.m_place[0] - '0';
    e.m_group = group;
    m_list.push_back(std::move(e));
  }
}

// --- partner answer ---------------------------------------------------------------------------

PartnerAnswer::PartnerAnswer(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void PartnerAnswer::LoadXml() {
  auto root = Document();
  if (!root) return;
  eng::XmlNode doll = RequiredChild(*root, "voodoodoll");
  // Without this element there is nothing to read the lines or the burn text from, and
  // RequiredChild has recorded the failure.
  if (!doll) return;
  for (const auto& t : doll.children("t")) {
    Translate text;
    text.Load(t);
    m_list.push_back(std::move(text));
  }
  m_burn = RequiredText(doll, "burn");
}

// --- place, touch -----------------------------------------------------------------------------

void Place::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_placeName = in.RequiredAttr(node, "name");
  // The text is read from the row element itself, not from a child as CreateTranslate would do.
  m_callName.Load(node);
}

Place::Place(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Place::LoadXml() {
  auto root = Document();
  if (!root) return;
  for (const auto& row : root->children("place")) {
    // The row is added first and filled in place, so one without a name still enters the list,
    // with the failure recorded in the Loader.
    m_list.emplace_back();
    m_list.back().LoadXml(row, *this);
  }
}

// Exact match in document order: the first of several equal names wins, and duplicates are not
// reported. The pointer leads into m_list and is good only while the table lives.
const Place::Elem* Place::Find(std::string_view placeName) const {
  for (const auto& e : m_list)
    if (e.m_placeName == placeName) return &e;
  return nullptr;
}

void Touch::Elem::Load(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_name = in.RequiredAttr(node, "name");
  m_text.Load(node);
}

Touch::Touch(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Touch::LoadXml() {
  auto root = Document();
  if (!root) return;
  for (const auto& row : root->children("staff")) {
    m_list.emplace_back();
    m_list.back().Load(row, *this);
  }
}

// Follows the same rules as Place::Find: first match, null when there is none.
const Touch::Elem* Touch::Find(std::string_view name) const {
  for (const auto& e : m_list)
    if (e.m_name == name) return &e;
  return nullptr;
}

// --- npc --------------------------------------------------------------------------------------

void NPC::Item::LoadXml(const eng::XmlNode& node) {
  m_talk = Loader::CreateTranslate(node, "talk");
  m_yes = Loader::CreateTranslate(node, "yes");
  m_no = Loader::CreateTranslate(node, "no");
  m_think = Loader::CreateTranslate(node, "think");
}

void NPC::Box::LoadXml(const eng::XmlNode& node) {
  m_color = Loader::CreateTranslate(node, "color");
  m_sign = Loader::CreateTranslate(node, "sign");
  m_last = Loader::CreateTranslate(node, "last");
}

void NPC::Talk::LoadXml(const eng::XmlNode& node) {
  m_first = Loader::CreateTranslate(node, "first");
  m_second = Loader::CreateTranslate(node, "second");
  m_thrid = Loader::CreateTranslate(node, "thrid");
  m_reward = Loader::CreateTranslate(node, "reward");
  m_rewardend = Loader::CreateTranslate(node, "rewardend");
}

void NPC::Cafe::LoadXml(const eng::XmlNode& node, Loader& in) {
  // Each child becomes a line under its element name. A repeated name fails the load and the first
  // line is kept.
  m_text = in.ReadKeyed<Translate>(node, [](const eng::XmlNode& c) {
    Translate t;
    t.Load(c);
    return t;
  });
}

void NPC::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_name = in.RequiredAttr(node, "name");
  m_callName = Loader::CreateTranslate(node, "callname");
  m_nomoney = Loader::CreateTranslate(node, "nomoney");
  m_evi = Loader::CreateTranslate(node, "evi");
  m_eviAnswer = Loader::CreateTranslate(node, "evianswer");
  // The four groups are optional, and an absent one keeps its empty texts. Only cafe needs the
  // Loader, since its keyed lines can record a failure.
  if (auto c = node.child("item")) m_item.LoadXml(*c);
  if (auto c = node.child("box")) m_box.LoadXml(*c);
  if (auto c = node.child("talk")) m_talk.LoadXml(*c);
  if (auto c = node.child("cafe")) m_cafe.LoadXml(*c, in);
}

NPC::NPC(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void NPC::LoadXml() {
  auto root = Document();
  if (!root) return;
  for (const auto& row : root->children("npc")) {
    m_list.emplace_back();
    m_list.back().LoadXml(row, *this);
  }
}

const NPC::Elem* NPC::Find(std::string_view name) const {
  for (const auto& e : m_list)
    if (e.m_name == name) return &e;
  return nullptr;
}

// --- monologue --------------------------------------------------------------------------------

void Monologue::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_serious = in.RequiredAttr(node, "serious");
  // Skipped after a failure, as a missing attribute is already reported.
  if (in.Ok()) in.CheckInt(node, "serious", m_serious);
  m_text = Loader::CreateTranslate(node, "monologue");
}

int Monologue::Elem::Serious() const {
  return IntOr0(m_serious);
}

Monologue::Monologue(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Monologue::LoadXml() {
  auto root = Document();
  if (!root) return;
  for (const auto& row : root->children("data")) {
    m_list.emplace_back();
    m_list.back().LoadXml(row, *this);
  }
}

// --- moving talk ------------------------------------------------------------------------------

void MovingTalk::Talk::Load(const eng::XmlNode& node) {
  m_player = Loader::CreateTranslate(node, "player");
  m_partner = Loader::CreateTranslate(node, "partner");
}

void MovingTalk::Elem::Load(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_place = in.RequiredAttr(node, "place");
  // Takes in every child whatever its name; the names are not compared with kTalkKeys here.
  m_talk = in.ReadKeyed<Talk>(node, [](const eng::XmlNode& c) {
    Talk t;
    t.Load(c);
    return t;
  });
}

MovingTalk::MovingTalk(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void MovingTalk::LoadXml() {
  auto root = Document();
  if (!root) return;
  for (const auto& row : root->children("data")) {
    m_list.emplace_back();
    m_list.back().Load(row, *this);
  }
}

// --- tutorial ---------------------------------------------------------------------------------

void Tutorial::Talk::Load(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_seq = in.RequiredAttr(node, "seq");
  m_type = in.RequiredAttr(node, "type");
  if (in.Ok()) in.CheckInt(node, "seq", m_seq);
  m_text.Load(node);
}

int Tutorial::Talk::Seq() const {
  return IntOr0(m_seq);
}

void Tutorial::Normal::Load(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  for (const auto& t : node.children("talk")) {
    m_talks.emplace_back();
    m_talks.back().Load(t, in);
  }
}

// Gives one position per line read, so the valid numbers run from 0 to the count minus one. With
// three lines numbered 0, 2 and 2, position 0 holds the first, 1 stays null and 2 holds the last,
// as later lines overwrite earlier ones. A line numbered 3 would be left out. The pointers lead
// into m_talks and hold only while it is unchanged.
std::vector<const Tutorial::Talk*> Tutorial::Normal::InOrder() const {
  std::vector<const Talk*> out(m_talks.size(), nullptr);
  for (const auto& t : m_talks) {
    const int seq = t.Seq();
    if (seq >= 0 && seq < static_cast<int>(out.size())) out[seq] = &t;
  }
  return out;
}

Tutorial::Tutorial(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Tutorial::LoadXml() {
  auto root = Document();
  if (!root) return;
  // Both parts are required, but end is read even when normal is missing.
  if (eng::XmlNode n = RequiredChild(*root, "normal")) m_normal.Load(n, *this);
  if (eng::XmlNode n = RequiredChild(*root, "end")) m_end.Load(n, *this);
}

}  // namespace TextData
