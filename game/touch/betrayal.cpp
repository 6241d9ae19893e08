/*
 * Decides when a street scene stands on an evening outing and what a press on it leads to. Connect
 * picks up the two variant nodes and registers the scene; InitInfo switches one on. Create hides
 * the scene outside the evening, while Date sets it either way from the evidence ledger as it
 * stands at that moment. The ledger is looked up again at each question, so no item pointer is
 * kept.
 */
#include "game/touch/betrayal.h"

#include "engine/scene/node.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/queue/scene_ops.h"

namespace Touch::Betray {

namespace {
bool IsEvening() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  return flow && flow->m_situation.IsEvening();
}
// Not the opposite of Settled: a missing item fails both, so a scene that depends on it stays
// hidden.
bool Open(const GameData::Evidence::Data* item) {
  return item && !item->IsGet();
}
bool Settled(const GameData::Evidence::Data* item) {
  return item && item->IsGet();
}
int FoundCount() {
  auto* ledger = GameData::Evidence::Manager::Instance();
  return ledger ? ledger->FoundCount() : 0;
}
}  // namespace

void Base::Connect(eng::Node& object) {
  Data::Connect(object);
  m_man = object.Child(0);
  m_woman = object.Child(1);
  if (Manager* touches = Manager::Instance()) touches->m_event.AddBetray(*this);
}

void Base::InitInfo(bool isMan) {
  m_isMan = isMan;
  if (m_man) m_man->SetActive(isMan);
  if (m_woman) m_woman->SetActive(!isMan);
}

void Base::Create() {
  if (!IsEvening()) Show(false);
}

void Base::Do() {
  Action::Scene::CutInPopUp(*this);
}

void Base::Get() {
  if (GameData::Evidence::Data* item = Item(m_evidence)) item->Get(true);
}

// Without its item (a ledger not made) there is nothing left to take.
bool Base::IsGet() const {
  const GameData::Evidence::Data* item = Item(m_evidence);
  return !item || item->IsGet();
}

eng::Node* Base::Variant() const {
  return m_isMan ? m_man : m_woman;
}

// Reads the node flags rather than m_isMan, and the man wins if both nodes are on.
std::string Base::StateFields() const {
  const char* variant = "null";
  if (m_man && m_man->ActiveSelf())
    variant = "\"man\"";
  else if (m_woman && m_woman->ActiveSelf())
    variant = "\"woman\"";
  return std::string(",\"variant\":") + variant;
}

GameData::Evidence::Data* Base::Item(const std::string& key) const {
  auto* ledger = GameData::Evidence::Manager::Instance();
  if (!ledger) return nullptr;
  auto it = ledger->m_dic.find(key);
  return it == ledger->m_dic.end() ? nullptr : it->second;
}

Cafe::Cafe() {
  m_bename = "cafe";
  m_evidence = "dirpic2";
}

void Cafe::Date() {
  Show(Open(Item(m_evidence)) && Settled(Item(m_cctv)));
}

Restaurant::Restaurant() {
  m_bename = "res";
  m_evidence = "dirpic1";
}

// With 9 items found it stays hidden; the tenth shows it while its own photo is open.
void Restaurant::Date() {
  Show(Open(Item(m_evidence)) && FoundCount() > 9);
}

}  // namespace Touch::Betray
