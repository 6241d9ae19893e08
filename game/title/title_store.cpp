/*
 * Shows the crystal balance on the title and handles presses on its store button. The balance
 * stays in the BaseData record; the counter keeps just the number on display and catches up with
 * the record by message, at once or by counting up. WireTitleStore must run before ShowCrystals
 * can reach the counter; until then the call does nothing.
 */
#include "game/title/title_store.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/persistence/base_data.h"
#include "game/title/main_page.h"

namespace MainPage {

int Crystals() {
  BaseData::Manager* base = BaseData::Manager::Instance();
  return base ? base->m_cloud.m_crystal : 0;
}

void WireTitleStore(eng::Node& sceneRoot) {
  TitleStore& store = TitleStore::CreateInstance();
  store.m_counter = sceneRoot.FindPath("MainGame/mainpage/title/store/count");
}

void ShowCrystals(bool countUp) {
  TitleStore* store = TitleStore::Instance();
  // The engine drops messages to a hidden title; the counter reads the record when shown.
  if (store && store->m_counter)
    store->m_counter->SendMessage(countUp ? s_start_store_text::kCounting
                                          : s_start_store_text::kRefresh);
}

}  // namespace MainPage

// ---- s_start_store_text -------------------------------------------------------------------------

void s_start_store_text::Describe(eng::ScriptDesc<s_start_store_text>& d) {
  d.message(kCounting, &s_start_store_text::Counting);
  d.message(kRefresh, &s_start_store_text::Refresh);
}
ENG_SCRIPT(s_start_store_text);

void s_start_store_text::OnEnable() {
  m_text = GetNode().Get<eng::Label>();
  Refresh();
}

void s_start_store_text::OnDisable() {
  // The count-up ended with the node.
  m_isCounting = false;
}

void s_start_store_text::Refresh() {
  // Stopped first, or a running count-up would go on raising the number written here.
  StopRoutine(m_routine);
  m_isCounting = false;
  m_number = MainPage::Crystals();
  Write();
}

void s_start_store_text::Counting() {
  // Only gains are counted up; a spent balance shows at once.
  if (MainPage::Crystals() < m_number) return Refresh();
  // The running loop reads the balance again at each step, so a further gain needs no second
  // routine.
  if (m_isCounting) return;
  m_isCounting = true;
  m_routine = StartRoutine(CountUp());
}

eng::Routine s_start_store_text::CountUp() {
  while (m_number < MainPage::Crystals()) {
    Write();
    m_number += kRaise;
    co_await eng::Seconds{kStep};
  }
  // The last raise can pass the balance: going from 100 to 110 in raises of 7 would show 100, 107,
  // then leave the loop at 114, so the exact balance is written here.
  m_number = MainPage::Crystals();
  Write();
  m_isCounting = false;
}

void s_start_store_text::Write() {
  if (m_text) m_text->text = eng::text::Thousands(m_number);
}

// ---- s_start_store ------------------------------------------------------------------------------

ENG_SCRIPT(s_start_store);

// Clears a highlight left lit if the button was hidden during a press.
void s_start_store::OnEnable() {
  Highlight(false);
}

void s_start_store::OnPress() {
  Highlight(true);
}

void s_start_store::OnReleaseAny() {
  Highlight(false);
}

void s_start_store::OnRelease() {
  // Without a hook, a release just logs.
  if (auto& open = MainPage::Hooks::Get().openStore) return open();
  eng::Log::Write("[title] store: not built yet");
}

void s_start_store::Highlight(bool on) {
  if (eng::Node* lit = GetNode().FindChild("highlight")) lit->SetActive(on);
}
