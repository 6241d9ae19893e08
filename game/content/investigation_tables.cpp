/*
 * Turns XML tables into lists of plain records, or into a dictionary for the fight words. Each
 * constructor calls its own LoadXml, which gets the document element from the base loader and
 * reads the rows with the expected element name. Numbers stay as text in the records and are
 * converted on request by getters such as Price(). Errors are recorded in the loader instead of
 * thrown, and the list tables go on to the remaining rows, so a failed table can hold partly
 * filled records. Lookups scan a list and return a pointer into it, or null.
 */
#include "game/content/investigation_tables.h"

#include "engine/core/text.h"

namespace TextData {

namespace {

// Text that does not parse counts as 0. A row that fails its integer check still stays in the
// list, so its getters need a value to return.
int IntOr0(const std::string& s) {
  return eng::text::ParseInt(s).value_or(0);
}

// Rows of `name` under the document element, each read by `read(row)`.
template <class Elem, class Table>
void ReadRows(Table& table, const eng::XmlNode& root, std::string_view name) {
  for (const auto& row : root.children(name)) {
    // The record is appended before it is filled, so a row with an error remains in the list.
    // LoadXml must not append to the same list, since growth could move the record it is writing
    // to.
    table.m_list.emplace_back();
    table.m_list.back().LoadXml(row, table);
  }
}

// Linear scan comparing the field that `key` points to; with duplicate names the first row wins.
// The result points into the vector, so it is valid only until the list is changed.
template <class List, class Key>
auto FindBy(const List& list, Key key, std::string_view name) -> decltype(&list.front()) {
  for (const auto& e : list)
    if (e.*key == name) return &e;
  return nullptr;
}

}  // namespace

// For example "10,20" gives {10, 20} and "10" gives nothing, as there is no second piece. Pieces
// after the second are ignored, and the two numbers come back in the order written.
std::optional<std::pair<int, int>> ParseRange(std::string_view text) {
  const auto pieces = eng::text::Split(text, ',');
  if (pieces.size() < 2) return std::nullopt;
  auto lo = eng::text::ParseInt(pieces[0]);
  auto hi = eng::text::ParseInt(pieces[1]);
  if (!lo || !hi) return std::nullopt;
  return std::pair{*lo, *hi};
}

// --- evidence ---------------------------------------------------------------------------------

void Evidence::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_data_name = in.RequiredAttr(node, "name");
  m_data_important = in.RequiredAttr(node, "important");
  m_data_alimoney = in.RequiredAttr(node, "alimony");
  // A missing attribute has already been reported and left an empty string, so the integer checks
  // are skipped once the table has an error.
  if (in.Ok()) {
    in.CheckInt(node, "important", m_data_important);
    in.CheckInt(node, "alimony", m_data_alimoney);
  }
  m_callName = Loader::CreateTranslate(node, "callName");
  m_message = Loader::CreateTranslate(node, "message");
  m_callected = Loader::CreateTranslate(node, "callected");
  m_notcallected = Loader::CreateTranslate(node, "notcallected");
  m_explain = Loader::CreateTranslate(node, "explain");
}

int Evidence::Elem::Important() const {
  return IntOr0(m_data_important);
}
int Evidence::Elem::Alimony() const {
  return IntOr0(m_data_alimoney);
}

// The load runs in this constructor and not in the base one because m_list must exist before rows
// are added. A virtual call made here resolves to this class's LoadXml, even when a further
// derived class overrides it.
Evidence::Evidence(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Evidence::LoadXml() {
  if (auto root = Document()) ReadRows<Elem>(*this, *root, "data");
}

const Evidence::Elem* Evidence::Find(std::string_view name) const {
  return FindBy(m_list, &Elem::m_data_name, name);
}

// --- item -------------------------------------------------------------------------------------

void Item::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_name = in.RequiredAttr(node, "name");
  // An absent element becomes "0", which passes the integer check below; an element that is
  // present is checked with the text it holds.
  m_price = in.OptionalValue(node, "price", "0");
  m_value = in.OptionalValue(node, "value", "0");
  in.CheckInt(node, "<price>", m_price);
  in.CheckInt(node, "<value>", m_value);
  // The four thoughts are nested under <think>, while the explanation sits directly under the
  // item. Without <think> the four stay default-built and no error is raised.
  eng::XmlNode think;
  if (auto c = node.child("think")) think = *c;
  if (think) {
    m_wait = Loader::CreateTranslate(think, "wait");
    m_recorde = Loader::CreateTranslate(think, "recorde");
    m_buy = Loader::CreateTranslate(think, "buy");
    m_install = Loader::CreateTranslate(think, "install");
  }
  m_explain = Loader::CreateTranslate(node, "explain");
}

int Item::Elem::Price() const {
  return IntOr0(m_price);
}
int Item::Elem::Value() const {
  return IntOr0(m_value);
}

Item::Item(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Item::LoadXml() {
  if (auto root = Document()) ReadRows<Elem>(*this, *root, "item");
}

const Item::Elem* Item::Find(std::string_view name) const {
  return FindBy(m_list, &Elem::m_name, name);
}

// --- fight ------------------------------------------------------------------------------------

int Fight::Face(std::string_view shot) {
  // Words are compared whole, so a shot that differs by even one character falls through to 0.
  for (std::string_view w : {"경고", "따짐", "의심", "공격", "욕설", "화냄"})
    if (shot == w) return 2;
  for (std::string_view w : {"부인", "불신", "당당"})
    if (shot == w) return 1;
  return 0;
}

// Exactly one space is the special case and has to be tested before parsing. So " " gives 0, "12"
// gives 12 and "x" gives nothing, which lets loading tell a bad value from a real 0.
std::optional<int> Fight::ParseAffection(std::string_view text) {
  if (text == " ") return 0;
  auto v = eng::text::ParseInt(text);
  if (!v) return std::nullopt;
  return *v;
}

void Fight::Talk::Load(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_effect = in.RequiredAttr(node, "effect");
  m_talker = in.RequiredAttr(node, "talker");
  m_text.Load(node);
}

void Fight::Select::Load(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_shot = in.RequiredAttr(node, "shot");
  m_affection = in.RequiredAttr(node, "affection");
  if (in.Ok() && !ParseAffection(m_affection))
    in.Fail(node, "affection must be an integer or \" \", not \"" + m_affection + "\"");
  m_text.Load(node);
}

// The fallback to 0 matters only for a choice whose text was rejected or left empty by a failed
// load.
int Fight::Select::Affection() const {
  return ParseAffection(m_affection).value_or(0);
}

// The optionals record which children a step has, so users must test them before reading. Each is
// emplaced first because Load fills the object in place. A step with none of the three loads
// without an error.
void Fight::Elem::Load(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  if (auto c = node.child("talk")) {
    m_talk.emplace();
    m_talk->Load(*c, in);
  }
  if (auto c = node.child("select1")) {
    m_select1.emplace();
    m_select1->Load(*c, in);
  }
  if (auto c = node.child("select2")) {
    m_select2.emplace();
    m_select2->Load(*c, in);
  }
}

void Fight::Data::Load(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_situation = in.RequiredAttr(node, "situation");
  // The callback captures the loader by reference, so a mistake inside a step is recorded in the
  // same table as one on the row itself.
  m_elem = in.ReadKeyed<Elem>(node, [&in](const eng::XmlNode& c) {
    Elem e;
    e.Load(c, in);
    return e;
  });
}

Fight::Fight(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Fight::LoadXml() {
  auto root = Document();
  if (!root) return;
  // Written out instead of using ReadRows, which calls LoadXml on the record; Data names its
  // method Load.
  for (const auto& row : root->children("data")) {
    m_list.emplace_back();
    m_list.back().Load(row, *this);
  }
}

const Fight::Data* Fight::Find(std::string_view situation) const {
  return FindBy(m_list, &Data::m_situation, situation);
}

// --- fight words ------------------------------------------------------------------------------

FightWord::FightWord(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void FightWord::LoadXml() {
  auto root = Document();
  if (!root) return;
  for (const auto& row : root->children("data")) {
    std::string name = RequiredAttr(row, "name");
    // Stops before an empty key from a missing attribute can enter the dictionary. Unlike the list
    // tables, this one ends at the first error.
    if (!Ok()) return;
    auto [it, added] = m_dic.try_emplace(name);
    if (!added) {
      Fail(row, "the name \"" + name + "\" is already used");
      return;
    }
    it->second.Load(row);
    // The name is moved last because the insertion and the duplicate message above still need it.
    // Reaching this line means the entry is new, so m_keys gets one item per dictionary entry.
    m_keys.emplace_back(std::move(name), row.Line());
  }
}

// --- recollections ----------------------------------------------------------------------------

void Recollect::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_name = in.RequiredAttr(node, "name");
  m_callname = Loader::CreateTranslate(node, "callName");
  m_firstclick = Loader::CreateTranslate(node, "firstclick");
  m_secondclick = Loader::CreateTranslate(node, "secondclick");
  m_thridclick = Loader::CreateTranslate(node, "thridclick");
  m_affidavit = in.OptionalValue(node, "affidavit", "");
  // Empty text, whether the element is absent or blank, means no number was given and is accepted;
  // anything else must parse as an integer.
  if (!m_affidavit.empty()) in.CheckInt(node, "<affidavit>", m_affidavit);
}

Recollect::Recollect(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Recollect::LoadXml() {
  if (auto root = Document()) ReadRows<Elem>(*this, *root, "data");
}

const Recollect::Elem* Recollect::Find(std::string_view name) const {
  return FindBy(m_list, &Elem::m_name, name);
}

// Both lines are optional here, although the enclosing talk elements are required: a talk without
// <partner> loads with a default text.
void RecollectionTalk::Talk::LoadXml(const eng::XmlNode& node) {
  m_player = Loader::CreateTranslate(node, "player");
  m_partner = Loader::CreateTranslate(node, "partner");
}

void RecollectionTalk::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_dataName = in.RequiredAttr(node, "name");
  // The two arrays run in parallel and the numbering shifts by one: "talk1" fills _0 and "talk4"
  // fills _3. A missing talk is reported and its slot stays default, while the loop still reads
  // the others.
  Talk* talks[] = {&_0, &_1, &_2, &_3};
  const char* names[] = {"talk1", "talk2", "talk3", "talk4"};
  for (int i = 0; i < 4; ++i)
    if (eng::XmlNode c = in.RequiredChild(node, names[i])) talks[i]->LoadXml(c);
}

RecollectionTalk::RecollectionTalk(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void RecollectionTalk::LoadXml() {
  // XML names are case-sensitive, and this table's rows are <Data> with a capital, unlike the
  // <data> rows of other tables.
  if (auto root = Document()) ReadRows<Elem>(*this, *root, "Data");
}

void Affirmation::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_name = in.RequiredAttr(node, "name");
  // These lines go through RequiredText, so a missing one fails the table, where CreateTranslate
  // would quietly leave a default text.
  _0 = in.RequiredText(node, "_0");
  _1 = in.RequiredText(node, "_1");
  _2 = in.RequiredText(node, "_2");
}

Affirmation::Affirmation(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Affirmation::LoadXml() {
  if (auto root = Document()) ReadRows<Elem>(*this, *root, "recollection");
}

// --- hint -------------------------------------------------------------------------------------

void Hint::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_name = in.RequiredAttr(node, "name");
  m_uiType = in.RequiredAttr(node, "uitype");
  m_affection = Loader::CreateTranslate(node, "affection");
  m_money = Loader::CreateTranslate(node, "money");
  m_evidence1 = Loader::CreateTranslate(node, "evidence1");
  m_evidence2 = Loader::CreateTranslate(node, "evidence2");
  m_explain = Loader::CreateTranslate(node, "explain");
}

// The attribute is compared as text and is not checked during loading, so "0", "01" or any
// unlisted value gives basic.
Hint::UiType Hint::Elem::GetUiType() const {
  if (m_uiType == "1") return UiType::explain;
  if (m_uiType == "2") return UiType::money;
  if (m_uiType == "3") return UiType::communication;
  return UiType::basic;
}

Hint::Hint(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void Hint::LoadXml() {
  if (auto root = Document()) ReadRows<Elem>(*this, *root, "data");
}

const Hint::Elem* Hint::Find(std::string_view name) const {
  return FindBy(m_list, &Elem::m_name, name);
}

// --- endings ----------------------------------------------------------------------------------

void Ending::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_dataName = in.RequiredAttr(node, "name");
  m_state = in.RequiredValue(node, "state");
  // If <condition> is missing, RequiredChild returns an empty node and accepts one as a parent, so
  // the reads below fall through without further errors.
  eng::XmlNode condition = in.RequiredChild(node, "condition");
  eng::XmlNode evidence = in.RequiredChild(condition, "evidence");
  // Each range is read, then checked where it stands.
  auto range = [&](const eng::XmlNode& parent, std::string_view name, std::string& out) {
    // The element must exist but may be empty, which leaves the condition unused. "10,50" is
    // accepted and "10" fails, with the error placed on the range's own line. The text is kept as
    // written, so users parse it again.
    eng::XmlNode c = in.RequiredChild(parent, name);
    if (!c) return;
    out = c.InnerText();
    if (!out.empty() && !ParseRange(out))
      in.Fail(c, Tag(name) + " must be \"min,max\" or empty, not \"" + out + "\"");
  };
  range(condition, "affection", m_condition_affection);
  range(condition, "money", m_condition_money);
  range(evidence, "normal", m_condition_evidence_normal);
  m_condition_evidence_special = in.RequiredValue(evidence, "special");
  range(evidence, "important", m_condition_evidence_important);
  m_condition_evidence_item = in.OptionalValue(evidence, "item", "");
  // CreateTranslate asks the node for a child without testing it first, so a missing <evidence>
  // has to be caught here.
  if (evidence) m_condition_evidence_explain = Loader::CreateTranslate(evidence, "explain");
  m_contents = in.RequiredText(node, "contents");
  m_callName = in.RequiredText(node, "callname");
}

// The finder lets one class read both kinds of ending table; the base loader rejects a document
// whose root element has another name.
Ending::Ending(std::string pathName, std::string finder, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader), std::move(finder)) {
  LoadXml();
}

void Ending::LoadXml() {
  if (auto root = Document()) ReadRows<Elem>(*this, *root, "data");
}

const Ending::Elem* Ending::Find(std::string_view name) const {
  return FindBy(m_list, &Elem::m_dataName, name);
}

// --- minigame ---------------------------------------------------------------------------------

void MiniGame::Elem::LoadXml(const eng::XmlNode& node, Loader& in) {
  m_line = node.Line();
  m_game_name = in.RequiredAttr(node, "name");
  m_fail = Loader::CreateTranslate(node, "fail");
  m_0 = in.OptionalValue(node, "_0", "0");
  m_1 = in.OptionalValue(node, "_1", "0");
  m_2 = in.OptionalValue(node, "_2", "0");
  in.CheckInt(node, "<_0>", m_0);
  in.CheckInt(node, "<_1>", m_1);
  in.CheckInt(node, "<_2>", m_2);
}

// Any index other than 0 or 1 reads m_2, so Amount(2) and Amount(7) give the same number.
int MiniGame::Elem::Amount(int index) const {
  return IntOr0(index == 0 ? m_0 : index == 1 ? m_1 : m_2);
}

MiniGame::MiniGame(std::string pathName, ResourceReader reader)
    : Loader(std::move(pathName), std::move(reader)) {
  LoadXml();
}

void MiniGame::LoadXml() {
  if (auto root = Document()) ReadRows<Elem>(*this, *root, "game");
}

const MiniGame::Elem* MiniGame::Find(std::string_view name) const {
  return FindBy(m_list, &Elem::m_game_name, name);
}

}  // namespace TextData
