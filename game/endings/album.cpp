/*
 * Runs the collection of endings: a board of icons with a count of those got, a panel with one
 * ending's picture and story, and a window where an ending or its hint is bought with crystals. An
 * icon's release opens that window for the ending the icon is named after; the window's buttons
 * then buy, or ask the ending manager to show a picture. Both panels find their nodes by child
 * position in Connect, so Connect has to run before their other methods have any effect. Records
 * and balance are held by the save manager, looked up again at each use, and most steps are
 * skipped when a node or manager is absent.
 */
#include "game/endings/album.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/content/game_string.h"
#include "game/content/manager.h"
#include "game/endings/ending_manager.h"
#include "game/persistence/base_data.h"

namespace Ending {

namespace {
eng::Label* LabelOf(eng::Node* n) {
  return n ? n->Get<eng::Label>() : nullptr;
}
// Without a text manager the key itself comes back, so labels still get some text.
std::string Code(std::string_view key, const std::vector<eng::text::FormatArg>& args = {}) {
  if (!TextData::Manager::HasInstance()) return std::string(key);
  return TextData::Manager::Instance().Code(key, args);
}
// False when no engine is running. Callers take !Coin() as "man", so without an engine the choice
// is the man.
bool Coin() {
  return eng::Engine::HasCurrent() && eng::Engine::Current().GetRandom().Range(0, 2) == 1;
}
// May be null, so each caller tests the result before using it.
Manager* Endings() {
  return Manager::Instance();
}
// The children of a panel's groups, by name.
void Register(eng::Node& trans, std::map<std::string, eng::Node*, std::less<>>& dic) {
  // Both groups go into one map keyed by node name. If a name occurs in both, the node from group
  // 2 replaces the one from group 1, and the album's total counts that name once.
  for (int g : {1, 2}) {
    eng::Node* group = trans.Child(g);
    if (!group) continue;
    for (int i = 0; i < group->ChildCount(); ++i) dic[group->Child(i)->Name()] = group->Child(i);
  }
}
}  // namespace

// ---- album -----------------------------------------------------------------------------------

void Album::Connect(eng::Node& trans) {
  m_gameObject = &trans;
  Register(trans, m_dic);
  for (auto& [name, icon] : m_dic) {
    // The icon itself stays visible from the start; just its first child is switched off here.
    icon->SetActive(true);
    if (eng::Node* mark = icon->Child(0)) mark->SetActive(false);
  }
  if (eng::Node* counts = trans.Child(3)) {
    m_current_count = LabelOf(counts->Child(0));
    m_total_count = LabelOf(counts->Child(1));
  }
  // The total is the size of the map, so this has to come after Register: 20 different icon names
  // give "/20".
  if (m_total_count) m_total_count->text = std::string("/").append(std::to_string(GetTotal()));
  trans.SetActive(false);
}

void Album::RefreshCount() {
  if (m_current_count && Endings()) m_current_count->text = std::to_string(Endings()->GotCount());
}

void Album::Open() {
  if (m_gameObject) m_gameObject->SetActive(true);
  // Endings may have been got since the album was last open, so the count is read again at each
  // opening.
  RefreshCount();
}

void Album::Close() {
  if (m_gameObject) m_gameObject->SetActive(false);
}

bool Album::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveSelf();
}

eng::Node* Album::Icon(const std::string& name) const {
  auto it = m_dic.find(name);
  return it == m_dic.end() ? nullptr : it->second;
}

// ---- picture ---------------------------------------------------------------------------------

void Picture::Connect(eng::Node& trans) {
  m_gameObject = &trans;
  Register(trans, m_dic);
  for (auto& [name, picture] : m_dic) picture->SetActive(false);
  m_ui_normal = trans.Child(3);
  m_ui_enlargement = trans.Child(4);
  // Stays null when the enlarged view carries no such script; ScaleUP then leaves the ending's own
  // enlarged placement as it is.
  m_large = m_ui_enlargement ? m_ui_enlargement->Get<s_ending_picture_large>() : nullptr;
  m_credits = trans.Child(5);
  if (m_credits) m_credits->SetActive(false);
  if (m_ui_normal) {
    eng::Node* text = m_ui_normal->Child(0);
    m_title = LabelOf(text ? text->Child(0) : nullptr);
    eng::Node* scroll = text ? text->Child(1) : nullptr;
    m_explain = scroll ? scroll->Get<eng::ScrollArea>() : nullptr;
    // The story label sits on the node that the scroll area moves, so WriteTexts must set the text
    // and the scrolled height together.
    if (m_explain && m_explain->content) m_story = m_explain->content->Get<eng::Label>();
    m_icon_change = m_ui_normal->Child(2);
  }
  trans.SetActive(false);
}

eng::Node* Picture::Find(const std::string& name) const {
  auto it = m_dic.find(name);
  return it == m_dic.end() ? nullptr : it->second;
}

void Picture::SetCurrent(Data& data) {
  // Two endings never share the panel: the previous one is closed before the new one takes its
  // place. Opening the same ending again skips this.
  if (m_current && m_current != &data) m_current->m_ui.Close();
  m_current = &data;
  // The panel must be active before Begin is called below, because Begin starts its routine only
  // on a node that is active in the hierarchy.
  if (m_gameObject) m_gameObject->SetActive(true);
  WriteTexts(data);
  if (m_explain) {
    // Back to the start of the story. The slow scroll only adds to the current position until it
    // reaches 1, so a story left at its end would not move again.
    m_explain->SetNormalized(0);
    if (auto* slow = m_explain->GetNode().Get<s_ending_text_mask>()) slow->Begin();
  }
}

void Picture::LanguageChanged() {
  // Close keeps m_current, so a set pointer does not mean that a picture is showing; IsOpen is
  // what decides. While the credits cover the panel, nothing is rewritten.
  if (IsOpen() && m_current) WriteTexts(*m_current);
}

void Picture::WriteTexts(Data& data) {
  if (m_title) m_title->text = data.CallName();
  // The name is resolved in the language of the moment: a blank or stand-in name never shows
  // in the language it was kept in.
  std::string name = Code("literal_test_name");
  bool isMan = true;
  BaseData::Manager* base = BaseData::Manager::Instance();
  // With a save record, the partner name and sex stored for this ending replace the defaults;
  // without one, the story is told with the test name and a man.
  if (const BaseData::EndingData* got =
          base ? base->m_cloud.m_EndingData.Find(data.m_name) : nullptr) {
    name = ShownEndingPartnerName(got->playerName);
    isMan = got->playerIsMan;
  }
  if (data.m_explain) {
    // Name and sex are handed over before String() is read below, so the order of these two calls
    // matters.
    data.m_explain->Reconstruction(name, isMan);
    if (m_story) {
      m_story->text = data.m_explain->String();
      // The fit is set before the height is measured. The scrolled height is the label's preferred
      // height times its own vertical scale: 1200 at a scale of 0.01 gives 12.
      m_story->fit = eng::LabelFit::Grow;  // the scroll grows with the story
      if (m_explain)
        m_explain->content_size.y = m_story->PreferredHeight() * m_story->GetNode().LocalScale().y;
    }
  }
}

void Picture::Open(Data& data, bool isMan) {
  // The credits share the panel: back from them, its own parts show again.
  if (m_gameObject)
    for (int i = 0; i < 3; ++i)
      if (eng::Node* part = m_gameObject->Child(i)) part->SetActive(true);
  // Children 3 to 5 are set one by one, not in the loop above, since just the normal view may
  // show: the enlarged view or the credits may still be on from the last use.
  if (m_credits) m_credits->SetActive(false);
  if (m_ui_normal) m_ui_normal->SetActive(true);
  if (m_ui_enlargement) m_ui_enlargement->SetActive(false);
  // This closes the previous ending's picture, so it comes before the new picture is chosen and
  // shown.
  SetCurrent(data);
  data.m_ui.IsShow_SexPicture(isMan);
  // The button that switches between the two pictures is offered only when the ending has a
  // woman's picture.
  if (m_icon_change) m_icon_change->SetActive(data.m_ui.HasWoman());
  data.m_ui.Scale_Down_Picture();
}

void Picture::Show(Data& data) {
  // Marks the next Close as the one that leads to the credits. Opening over another ending does
  // not use the mark up, because SetCurrent closes that ending's own view and not this panel.
  // Without a player manager the man's picture is shown.
  m_isShowCredits = true;
  Player::Manager* player = Player::Manager::Instance();
  Open(data, player ? player->isMan : true);
}

void Picture::Show_Random(Data& data) {
  // Clears a mark left by an earlier Show, so that closing a picture opened from the album does
  // not run the credits.
  m_isShowCredits = false;
  Open(data, !Coin());
}

void Picture::Close() {
  if (m_current) m_current->m_ui.Close();
  // However the picture of a new ending is closed, the credits follow, on the same panel.
  if (m_isShowCredits && m_credits && m_gameObject) {
    // The mark is used up here, so after Show the first Close swaps parts 0 to 4 for the credits
    // and leaves the panel active, while a second Close goes on to hide the panel. Without a
    // credits node the first Close hides it at once.
    m_isShowCredits = false;
    for (int i = 0; i < 5; ++i)
      if (eng::Node* part = m_gameObject->Child(i)) part->SetActive(false);
    m_credits->SetActive(true);
    return;
  }
  m_isShowCredits = false;
  if (m_gameObject) m_gameObject->SetActive(false);
}

bool Picture::IsOpen() const {
  // The credits live on the same panel, so an active panel alone is not enough: while the credits
  // are on, no picture counts as open.
  return m_gameObject && m_gameObject->ActiveSelf() && !(m_credits && m_credits->ActiveSelf());
}

void Picture::Change_Sex() {
  if (m_current) m_current->m_ui.Change_Picture_Sex();
}

void Picture::ScaleUP() {
  if (m_ui_normal) m_ui_normal->SetActive(false);
  if (m_ui_enlargement) m_ui_enlargement->SetActive(true);
  if (!m_current) return;
  // The scene's values overwrite the ending's own enlarged placement each time, and must be in
  // place before Scale_Up_Picture is called.
  if (m_large) {
    m_current->m_ui.m_position.m_up = m_large->m_position;
    m_current->m_ui.m_scale.m_up = m_large->m_scale;
    m_current->m_ui.m_rotation.m_up = m_large->m_rotation;
  }
  m_current->m_ui.Scale_Up_Picture();
}

void Picture::ScaleDown() {
  if (m_ui_normal) m_ui_normal->SetActive(true);
  if (m_ui_enlargement) m_ui_enlargement->SetActive(false);
  if (m_current) m_current->m_ui.Scale_Down_Picture();
}

// ---- album icons and their window ------------------------------------------------------------

void s_ending_icon::Describe(eng::ScriptDesc<s_ending_icon>& d) {
  d.field("m_ask", &s_ending_icon::m_ask);
}

void s_ending_icon::OnPress() {
  // An icon without an animator, or whose animator has no "touch" state, simply plays nothing.
  if (auto* anim = GetNode().Get<eng::Animator>(); anim && anim->HasState("touch"))
    anim->Play("touch");
}

void s_ending_icon::OnRelease() {
  if (!m_ask) return;
  m_ask->SetActive(true);
  // The icon's node name is the ending's key, the same one under which Register filed it, so
  // renaming a node in the scene breaks the link to its ending.
  if (auto* select = m_ask->Get<s_ending_icon_select>()) select->Select(GetNode().Name());
}

void s_ending_icon_select::Describe(eng::ScriptDesc<s_ending_icon_select>& d) {
  d.field("m_ending_count", &s_ending_icon_select::m_ending_count);
  d.field("m_select_Text", &s_ending_icon_select::m_select_Text);
  d.field("m_ending", &s_ending_icon_select::m_ending);
  d.field("m_hint", &s_ending_icon_select::m_hint);
  d.field("m_hint_window", &s_ending_icon_select::m_hint_window);
  d.field("m_nocrystal", &s_ending_icon_select::m_nocrystal);
  d.field("m_price_ending", &s_ending_icon_select::m_price_ending);
  d.field("m_price_hint", &s_ending_icon_select::m_price_hint);
}

// A button's three states are its children 0 buy, 1 confirm, 2 show.
void s_ending_icon_select::SetState(eng::Node* button, int state) {
  if (!button) return;
  // The state is stored nowhere else: it is whichever child is active, and StateOf reads it back
  // from there. Exactly one child should be on at a time.
  for (int i = 0; i < 3; ++i)
    if (eng::Node* c = button->Child(i)) c->SetActive(i == state);
}

// The first active child wins. A missing button, or one with no active child, counts as 0, so the
// result stays within 0 to 2 and can index the names in State.
int s_ending_icon_select::StateOf(eng::Node* button) const {
  for (int i = 0; button && i < 3; ++i)
    if (eng::Node* c = button->Child(i); c && c->ActiveSelf()) return i;
  return 0;
}

std::string s_ending_icon_select::State(bool isEnding) const {
  static const char* names[] = {"buy", "confirm", "show"};
  return names[StateOf(isEnding ? m_ending : m_hint)];
}

void s_ending_icon_select::Select(const std::string& name) {
  // Later presses, purchases and hints all act on this name. Choosing an ending also resets the
  // window: notice and hint are hidden, and a button left at "confirm" goes back to "buy", or to
  // "show" if the item is already held.
  m_select_name = name;
  if (m_hint_window) m_hint_window->SetActive(false);
  if (m_nocrystal) m_nocrystal->SetActive(false);
  Manager* m = Endings();
  Data* data = m ? m->Find(name) : nullptr;
  if (eng::Label* l = LabelOf(m_select_Text))
    l->text = Code("ending_select", {data ? data->CallName() : name});
  SetState(m_ending, data && data->m_ui.IsActive() ? 2 : 0);
  BaseData::Manager* base = BaseData::Manager::Instance();
  SetState(m_hint, base && base->HasHint(name) ? 2 : 0);
  // The price label is the first child of each button's "buy" child. It is filled from the same
  // fields that Press checks, so the price shown and the price asked agree.
  for (eng::Node* b : {m_ending, m_hint})
    if (eng::Node* buy = b ? b->Child(0) : nullptr)
      if (eng::Label* l = LabelOf(buy->Child(0)))
        l->text = eng::text::Thousands(b == m_ending ? m_price_ending : m_price_hint);
}

void s_ending_icon_select::OnDisable() {
  // An ending may have been bought while the window was open, so the count is written again as the
  // window goes away.
  if (eng::Label* l = LabelOf(m_ending_count); l && Endings())
    l->text = std::to_string(Endings()->GotCount());
}

void s_ending_icon_select::Press(bool isEnding) {
  eng::Node* button = isEnding ? m_ending : m_hint;
  int price = isEnding ? m_price_ending : m_price_hint;
  Manager* m = Endings();
  Data* data = m ? m->Find(m_select_name) : nullptr;
  BaseData::Manager* base = BaseData::Manager::Instance();
  // Any press clears an earlier notice; it comes back below only if this press is short of
  // crystals again.
  if (m_nocrystal) m_nocrystal->SetActive(false);
  // One button takes three presses from purchase to view. With a price of 50 and 60 crystals held,
  // the first press moves it to confirm, the second buys and moves it to show, and the third opens
  // the picture. With 30 held, the first press ends in NotEnough and the button stays at buy.
  switch (StateOf(button)) {
    case 0:  // buy: the store when the balance is short, else ask to confirm
      // A missing save manager is treated as a balance of 0.
      if (!base || base->m_cloud.m_crystal < price) {
        NotEnough(price, base ? base->m_cloud.m_crystal : 0);
        return;
      }
      SetState(button, 1);
      return;
    case 1:  // confirm
      // The balance is tested again because it may have changed since the first press. If it no
      // longer suffices, the press changes nothing.
      if (!base || !data || base->m_cloud.m_crystal < price) return;
      SetState(button, 2);
      if (isEnding) {
        // A bought ending was not played, so there is no partner name to record. The player's sex
        // is drawn at random and a stock name goes with it: a wife for a man, a husband otherwise.
        bool man = !Coin();
        base->BuyEnding(m_select_name, Code(man ? "ending_yes_wife" : "ending_yes_husband"), man,
                        price);
        data->m_ui.Active_Icon(true);
      } else {
        base->BuyHint(m_select_name, price);
      }
      return;
    default:  // show
      if (isEnding) {
        if (m) m->Show_RandomPicture(m_select_name);
      } else {
        OpenHint();
      }
  }
}

// Short of crystals: the store when the game has one, else a notice in this window saying what
// the purchase needs and what the player holds.
void s_ending_icon_select::NotEnough(int price, int balance) {
  auto& hooks = Hooks::Get();
  if (hooks.openStore) {
    hooks.openStore();
    return;
  }
  if (!m_nocrystal) return;
  m_nocrystal->SetActive(true);
  // For a price of 50 with 30 crystals held, the text receives 50 and then 30; a translation has
  // to expect them in that order.
  if (eng::Label* l = LabelOf(m_nocrystal->Child(0)))
    l->text =
        Code("crystal_not_enough", {eng::text::Thousands(price), eng::text::Thousands(balance)});
}

std::string s_ending_icon_select::Notice() const {
  if (!m_nocrystal || !m_nocrystal->ActiveSelf()) return "";
  eng::Label* l = LabelOf(m_nocrystal->Child(0));
  return l ? l->text : "";
}

void s_ending_nocrystal::OnPress() {
  GetNode().SetActive(false);
}

void s_ending_icon_select::OpenHint() {
  if (!m_hint_window) return;
  m_hint_window->SetActive(true);
  // Layouts are the window's children 0 basic, 1 explain, 2 money, 3 communication.
  for (int i = 0; i < 4; ++i)
    if (eng::Node* c = m_hint_window->Child(i)) c->SetActive(false);
  const TextData::Hint::Elem* hint = nullptr;
  if (TextData::Manager::HasInstance() && TextData::Manager::Instance().m_hint)
    hint = TextData::Manager::Instance().m_hint->Find(m_select_name);
  // Without hint data for this ending the window stays open with all its layouts hidden.
  if (!hint) return;
  // The type's numeric value is used directly as the child index, so the enum's order and the
  // order of the window's children must change together.
  eng::Node* layout = m_hint_window->Child(static_cast<int>(hint->GetUiType()));
  if (!layout) return;
  layout->SetActive(true);
  Manager* m = Endings();
  Data* data = m ? m->Find(m_select_name) : nullptr;
  // Writes a line only if the layout has a child of that name, so the one list below serves all
  // the layouts, whichever lines they contain.
  auto put = [&](const char* child, const std::string& text) {
    if (eng::Label* l = LabelOf(layout->FindChild(child))) l->text = text;
  };
  put("name", Code("ending_hint", {data ? data->CallName() : m_select_name}));
  put("affection", hint->m_affection.GetText());
  put("money", hint->m_money.GetText());
  put("evidence1", hint->m_evidence1.GetText());
  put("evidence2", hint->m_evidence2.GetText());
  put("explain", hint->m_explain.GetText());
}

void s_ending_icon_select_button::Describe(eng::ScriptDesc<s_ending_icon_select_button>& d) {
  d.field("m_select", &s_ending_icon_select_button::m_select);
  d.field("m_isEnding", &s_ending_icon_select_button::m_isEnding);
}

void s_ending_icon_select_button::OnRelease() {
  if (auto* select = m_select ? m_select->Get<s_ending_icon_select>() : nullptr)
    select->Press(m_isEnding);
}

void s_ending_icon_select_close::Describe(eng::ScriptDesc<s_ending_icon_select_close>& d) {
  d.field("m_close_window", &s_ending_icon_select_close::m_close_window);
  d.field("m_open_window", &s_ending_icon_select_close::m_open_window);
}

void s_ending_icon_select_close::OnRelease() {
  if (m_close_window) m_close_window->SetActive(false);
  if (m_open_window) m_open_window->SetActive(true);
}

// ---- picture buttons and the story's scroll --------------------------------------------------

void s_ending_picture_button::Describe(eng::ScriptDesc<s_ending_picture_button>& d) {
  d.field("m_kind", &s_ending_picture_button::m_kind);
}

void s_ending_picture_large::Describe(eng::ScriptDesc<s_ending_picture_large>& d) {
  d.field("m_position", &s_ending_picture_large::m_position);
  d.field("m_scale", &s_ending_picture_large::m_scale);
  d.field("m_rotation", &s_ending_picture_large::m_rotation);
}

// Each kind acts in just one of the two handlers: "change", "picture" and "off" here, "close",
// "up" and "down" on release. Right after a new ending, "off" brings up the credits through Close
// before the title hook is called.
void s_ending_picture_button::OnPress() {
  Manager* m = Endings();
  if (!m) return;
  if (m_kind == "change") m->m_picture.Change_Sex();
  if (m_kind == "picture") m->m_picture.Close();
  if (m_kind == "off") {
    m->m_picture.Close();
    auto& hooks = Hooks::Get();
    if (hooks.toTitle) hooks.toTitle();
  }
}

void s_ending_picture_button::OnRelease() {
  Manager* m = Endings();
  if (!m) return;
  if (m_kind == "close") m->m_picture.Close();
  if (m_kind == "up") m->m_picture.ScaleUP();
  if (m_kind == "down") m->m_picture.ScaleDown();
}

void s_ending_text_mask::Describe(eng::ScriptDesc<s_ending_text_mask>& d) {
  d.field("m_speed", &s_ending_text_mask::m_speed);
  d.field("m_speed_touch", &s_ending_text_mask::m_speed_touch);
  d.field("m_skip", &s_ending_text_mask::m_skip);
}

void s_ending_text_mask::Begin() {
  // A run still going is stopped first; otherwise two routines would push the same scroll and
  // double its speed. An m_run of 0 means that none was started.
  if (m_run) StopRoutine(m_run);
  m_run = GetNode().ActiveInHierarchy() ? StartRoutine(Run()) : 0;
}

eng::Routine s_ending_text_mask::Run() {
  if (m_skip) m_skip->SetActive(false);
  co_await eng::Seconds{1.5f};
  auto* scroll = GetNode().Get<eng::ScrollArea>();
  // A story that fits its view has a maximum offset of 0. The loop is then skipped, which also
  // avoids dividing by zero, and the skip button appears right after the pause.
  while (scroll && scroll->MaxOffset().y > 0 && scroll->Normalized() < 1) {
    float dt = eng::Engine::Current().GetTime().dt;
    // Speeds are in content units per second, and dividing by the maximum offset turns them into a
    // share of the whole way. With 10 units to scroll, 0.5 takes 20 seconds, and 3.0 with the
    // finger down a little over 3. Both are read each frame, so a touch takes effect at once.
    float step = dt * (m_down ? m_speed_touch : m_speed) / scroll->MaxOffset().y;
    scroll->SetNormalized(std::min(1.0f, scroll->Normalized() + step));
    co_await eng::NextFrame{};
  }
  if (m_skip) m_skip->SetActive(true);
}

void s_ending_yes::Describe(eng::ScriptDesc<s_ending_yes>& d) {
  d.field("m_ending", &s_ending_yes::m_ending);
  d.field("m_window", &s_ending_yes::m_window);
  d.field("m_price", &s_ending_yes::m_price);
}

void s_ending_yes::OnRelease() {
  Manager* m = Endings();
  Data* data = m ? m->Find(m_ending) : nullptr;
  BaseData::Manager* base = BaseData::Manager::Instance();
  if (!data || !base) return;
  if (base->m_cloud.m_crystal < m_price) {
    auto& hooks = Hooks::Get();
    if (hooks.openStore) hooks.openStore();
    return;
  }
  base->m_cloud.Plus_Crystal(-m_price);
  base->Update_CrystalUI();
  if (!base->m_cloud.m_EndingData.Find(m_ending)) {
    bool man = !Coin();
    base->m_cloud.m_EndingData.Set(m_ending,
                                   {Code(man ? "ending_yes_wife" : "ending_yes_husband"), man});
  }
  data->m_ui.Active_Icon(true);
  // The callback keeps a copy of the window pointer and not this script, so it touches no member
  // when the save finishes. The window node must still exist by then.
  eng::Node* window = m_window;
  base->SaveCloud(
      [window] {
        if (window) window->SetActive(false);
      },
      true);
}

void s_ending_no::Describe(eng::ScriptDesc<s_ending_no>& d) {
  d.field("m_window", &s_ending_no::m_window);
}

void s_ending_no::OnRelease() {
  if (m_window) m_window->SetActive(false);
}

void s_ending_album_close::OnRelease() {
  if (Manager* m = Endings()) m->Close_Album();
}

ENG_SCRIPT(s_ending_icon);
ENG_SCRIPT(s_ending_icon_select);
ENG_SCRIPT(s_ending_icon_select_button);
ENG_SCRIPT(s_ending_nocrystal);
ENG_SCRIPT(s_ending_icon_select_close);
ENG_SCRIPT(s_ending_picture_button);
ENG_SCRIPT(s_ending_picture_large);
ENG_SCRIPT(s_ending_text_mask);
ENG_SCRIPT(s_ending_album_close);
ENG_SCRIPT(s_ending_yes);
ENG_SCRIPT(s_ending_no);

}  // namespace Ending
