/*
 * Runs the weekend choice: prices the date cards, blocks those the player cannot afford, and
 * passes the pressed card on. Connect stores the card nodes and loads the prices, and Open then
 * compares them with the player's money. A pressed card tells the time flow first, then pays, then
 * closes the view, which releases the SelectWeek step in the queue. The day-alone and ending
 * buttons close the same view without paying.
 */
#include "game/views/select_date.h"

#include <string>

#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/views/view_manager.h"

namespace GameUI {

void Select_Date::Connect(eng::Node& view) {
  m_gameObject = &view;
  eng::Node* panel = view.Child(0);
  for (int i = 0; i < 4; ++i) {
    Data& d = m_data[i];
    // The cards are the panel's children 1 to 4, so date 0 is child 1. A missing node leaves null
    // pointers, which the other methods check.
    eng::Node* button = panel ? panel->Child(i + 1) : nullptr;
    eng::Node* text = button ? button->Child(0) : nullptr;
    d.m_text = text ? text->Get<eng::Label>() : nullptr;
    d.m_inactive = button ? button->Child(1) : nullptr;
    d.m_col = button ? button->Get<eng::Collider>() : nullptr;
  }
  if (Player::Manager* p = Player::Manager::Instance()) LoadFromPlayer(p->m_xmlData);
}

void Select_Date::LoadFromPlayer(const Player::XmlData& xmlData) {
  for (int i = 0; i < 4; ++i) m_data[i].m_money = xmlData.m_date[i].money;
}

void Select_Date::Open() {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  Player::Manager* p = Player::Manager::Instance();
  int money = p ? p->m_money.GetInt() : 0;
  for (Data& d : m_data) {
    // Having exactly the price is enough: 5000 against 5000 leaves 0 and the card stays open,
    // while 4999 leaves -1 and blocks it.
    bool short_of_money = money - d.m_money < 0;
    if (d.m_inactive) d.m_inactive->SetActive(short_of_money);
    if (d.m_col) d.m_col->SetEnabled(!short_of_money);
    if (d.m_text) d.m_text->text = eng::text::Thousands(d.m_money);
  }
}

// Numbers outside the cards, such as the -1 of an unreadable name, cost nothing. The money is not
// compared here, as Open has already disabled the cards beyond it.
void Select_Date::Pay(int number) {
  if (number < 0 || number >= static_cast<int>(m_data.size())) return;
  if (Player::Manager* p = Player::Manager::Instance()) p->m_money.Minus(m_data[number].m_money);
}

void Select_Date::Close() {
  if (m_gameObject) m_gameObject->SetActive(false);
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::SelectWeek);
}

bool Select_Date::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

// Reads the state Open left on the card, so a change of money shows only after the next Open.
bool Select_Date::CanSelect(int number) const {
  if (number < 0 || number >= static_cast<int>(m_data.size())) return false;
  const Data& d = m_data[number];
  return d.m_col && d.m_col->Enabled() && !(d.m_inactive && d.m_inactive->ActiveSelf());
}

void Select_Alone::Connect(eng::Node& view) {
  m_gameObject = &view;
}

}  // namespace GameUI

namespace {

// A node named "2" gives 2; a name that is not a number gives -1.
int NumberFromName(const eng::Node& node) {
  return eng::text::ParseInt(node.Name()).value_or(-1);
}

GameUI::Select_Date* Selection() {
  GameUI::Manager* views = GameUI::Manager::Instance();
  return views ? &views->m_select_date : nullptr;
}

}  // namespace

void s_s_weekend::Start() {
  m_number = NumberFromName(GetNode());
}

void s_s_weekend::OnRelease() {
  // Tries the name again if Start has not set a valid number.
  if (m_number < 0) m_number = NumberFromName(GetNode());
  if (TimeFlow::Manager* flow = TimeFlow::Manager::Instance()) flow->SelectDate(m_number);
  if (GameUI::Select_Date* view = Selection()) {
    view->Pay(m_number);
    view->Close();
  }
}

void s_selectalone::Start() {
  m_number = NumberFromName(GetNode());
}

void s_selectalone::OnRelease() {
  if (m_number < 0) m_number = NumberFromName(GetNode());
  if (TimeFlow::Manager* flow = TimeFlow::Manager::Instance()) flow->SelectAlone(m_number);
  if (GameUI::Manager* views = GameUI::Manager::Instance()) {
    views->m_select_alone.select_number = m_number;
    views->m_select_date.Close();
  }
}

void s_selectweek_ending::Describe(eng::ScriptDesc<s_selectweek_ending>& d) {
  d.field("m_ask", &s_selectweek_ending::m_ask);
}

// Hides the question whenever the button is enabled, so an unanswered one does not show again with
// the choice.
void s_selectweek_ending::OnEnable() {
  if (m_ask) m_ask->SetActive(false);
}

void s_selectweek_ending::OnRelease() {
  if (m_ask) m_ask->SetActive(true);
}

void s_selectweek_ending_no::OnRelease() {
  // This button must be a direct child of the dialog, since it hides its parent.
  if (eng::Node* dialog = GetNode().Parent()) dialog->SetActive(false);
}

void s_selectweek_ending_yes::OnRelease() {
  if (GameUI::Select_Date* view = Selection()) view->Close();
  // Queued behind the Morning step already waiting: the player wakes first.
  Action::Scene::GoEnding("");
}

ENG_SCRIPT(s_s_weekend);
ENG_SCRIPT(s_selectalone);
ENG_SCRIPT(s_selectweek_ending);
ENG_SCRIPT(s_selectweek_ending_no);
ENG_SCRIPT(s_selectweek_ending_yes);
