/*
 * Runs the lawyer's view, where the player picks a piece of evidence and gets advice on it, free
 * with a hired lawyer, otherwise for money or a rewarded video. Connect must find the tree before
 * CreateDatas builds the cells; Open then plays a greeting, and TalkAgain ends it by showing one
 * of two panels. The scripts at the end turn presses and drags into calls that either slide the
 * strip of pages or select and consult a cell. Closing types a farewell, waits, then releases the
 * queue step. m_closing blocks selecting and dragging meanwhile.
 */
#include "game/views/lawyer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/platform/services.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/evidence/evidence.h"
#include "game/investigation/items.h"
#include "game/persistence/base_data.h"
#include "game/queue/step.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/store/hooks.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"

namespace GameUI {

namespace {

eng::Label* LabelOf(eng::Node* n) {
  return n ? n->Get<eng::Label>() : nullptr;
}
// A null node is skipped, so callers can pass parts a tree may lack, such as the page marks or the
// icons of a cell whose item has no icon set.
void Active(eng::Node* n, bool on) {
  if (n) n->SetActive(on);
}
bool Shown(const eng::Node* n) {
  return n && n->ActiveInHierarchy();
}
// Looks at the node's own switch only, whereas Shown also needs every parent active.
bool On(const eng::Node* n) {
  return n && n->ActiveSelf();
}
std::string Text(const TextData::Translate* t) {
  return t ? t->GetText() : std::string();
}
BaseData::Manager* Records() {
  return BaseData::Manager::Instance();
}
// Read from the record at each call, so a change of hire while the view is open counts from the
// next press. Without records the answer is not hired.
bool IsHired() {
  BaseData::Manager* r = Records();
  return r && r->m_cloud.m_isHiredLawyer;
}
Touch::Event* Events() {
  Touch::Manager* t = Touch::Manager::Instance();
  return t ? &t->m_event : nullptr;
}
float PointerX() {
  return eng::Engine::HasCurrent() ? eng::Engine::Current().GetInput().virtual_pixels.x : 0;
}
// Unscaled time keeps the typing and the farewell running at their own pace whatever the game's
// time scale.
float FrameTime() {
  return eng::Engine::HasCurrent() ? eng::Engine::Current().GetTime().unscaled_dt : 0;
}
// A text's lines at its real line breaks; empty lines dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Text with CRLF breaks leaves a '\r' at the end of each piece. Removing it first makes a
    // blank CRLF line count as empty: "a\r\n\r\nb" gives "a" and "b".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
    start = end + 1;
  }
  return out;
}
// Measures in UTF-16 units; HelloUpdate and CloseUpdate compare their typed count with it to know
// when a text is fully out.
int Units(const std::string& text) {
  return static_cast<int>(eng::text::U16Length(text));
}

}  // namespace

// ---- wiring ----------------------------------------------------------------------------------

bool Lawyer::Connect(eng::Node& view, std::string* error) {
  m_gameObject = &view;
  m_hello = view.Child(1);
  m_hello_text = LabelOf(m_hello ? m_hello->Child(0) : nullptr);
  eng::Node* pages = view.Child(2);
  m_mover = pages ? pages->Child(0) : nullptr;
  m_0 = pages ? pages->Child(1) : nullptr;
  m_1 = pages ? pages->Child(2) : nullptr;
  m_pages.clear();
  if (m_mover)
    for (int i = 0; i < m_mover->ChildCount(); ++i) m_pages.push_back(m_mover->Child(i));
  // The first page's first child is the template that CreateDatas copies for each item; it is
  // hidden below so that it never shows as a cell itself.
  m_itemObject = m_pages.empty() ? nullptr : m_pages[0]->Child(0);
  m_close = view.Child(3);
  m_close_button = m_close ? m_close->Child(0) : nullptr;
  m_close_label = m_close ? m_close->Child(1) : nullptr;
  m_close_text = LabelOf(m_close_label ? m_close_label->Child(0) : nullptr);
  m_nohire_panel = view.Child(4);
  m_hire_panel = view.Child(5);
  // Tests the parts that later code uses without a null check, such as the two text boxes
  // connected below. A cell needs four children: frame, lost mark, consulted mark and ask button.
  if (!m_hello_text || !m_mover || m_pages.empty() || !m_itemObject ||
      m_itemObject->ChildCount() < 4 || !m_close_button || !m_close_text || !m_nohire_panel ||
      !m_hire_panel || m_nohire_panel->ChildCount() < 3 || !m_nohire_panel->Child(0) ||
      !m_hire_panel->Child(0)) {
    if (error) *error = "the lawyer view (views #11) lacks a part of its tree";
    return false;
  }
  m_hire_button = m_nohire_panel->Child(1);
  m_reward_button = m_nohire_panel->Child(2);
  m_nohire_expain.Connect(*m_nohire_panel->Child(0));
  m_hire_expain.Connect(*m_hire_panel->Child(0));
  m_close_label->SetActive(false);
  m_itemObject->SetActive(false);
  GameData::NPC::Manager* people = GameData::NPC::Manager::Instance();
  m_data = people ? people->Find("lawyeroffice") : nullptr;
  m_lawyer = people ? people->Find("lawyer") : nullptr;
  GameData::Item::Manager* items = GameData::Item::Manager::Instance();
  GameData::Item::Data* fee = items ? items->Find("consulting") : nullptr;
  // The price of a consultation is that of the "consulting" item, or 0 when there is none.
  m_price_consult = fee ? fee->m_price : 0;
  view.SetActive(false);
  return true;
}

// Needs m_itemObject from Connect and a filled ledger; without either the grid stays empty. Cells
// hold plain pointers to the ledger's items, so those items must outlive the cells.
void Lawyer::CreateDatas() {
  m_cells.clear();
  GameData::Evidence::Manager* ledger = GameData::Evidence::Manager::Instance();
  if (!ledger || !m_itemObject) return;
  eng::Scene* scene = m_itemObject->GetScene();
  eng::Vec3 origin = m_itemObject->LocalPosition();
  int capacity = kPerPage * static_cast<int>(m_pages.size());
  int index = 0;
  for (const auto& item : ledger->m_list) {
    // Items beyond the pages' room get a log line each and no cell, so they cannot be consulted
    // here.
    if (index >= capacity) {
      eng::Log::Write("[Lawyer] no cell for " + item->m_name + ": the pages hold " +
                      std::to_string(capacity));
      ++index;
      continue;
    }
    int page = index / kPerPage, i = index % kPerPage;
    eng::Node* node = scene->Instantiate(*m_itemObject, m_pages[size_t(page)]);
    // Stopping, rather than skipping one item, keeps each cell's index equal to its place in
    // m_cells, which SelectEvidence relies on.
    if (!node) break;
    Cell cell;
    cell.key = item->m_name;
    cell.data = item.get();
    cell.node = node;
    // These children are taken before the icons go in at sibling index 1, which moves the marks
    // and the ask button one place up.
    cell.frame = node->Child(0);
    cell.lost = node->Child(1);
    cell.consulted = node->Child(2);
    cell.ask = node->Child(3);
    cell.pressed = cell.ask ? cell.ask->Child(0) : nullptr;
    if (item->m_gameObject) {
      if (eng::Node* icons = scene->Instantiate(*item->m_gameObject, node)) {
        icons->SetSiblingIndex(1);
        icons->SetLocalPosition({0, 0, -0.01f});
        icons->SetActive(true);
        // All icons start off; Refresh later switches on either child 0 (found) or child 1 (not
        // found), and the others stay hidden.
        for (int c = 0; c < icons->ChildCount(); ++c) Active(icons->Child(c), false);
        // The icons draw just above the cell, under its marks.
        int base = 0;
        if (auto* own = node->Get<eng::Sprite>()) base = own->sort.order;
        // The order is set on the whole icon subtree, while each part keeps its own layer.
        icons->Walk([&](eng::Node& n) {
          for (auto* c : n.GetAll<eng::Image>()) c->sort = {c->sort.layer, base + 1};
          for (auto* c : n.GetAll<eng::Sprite>()) c->sort = {c->sort.layer, base + 1};
        });
        cell.found = icons->Child(0);
        cell.notfound = icons->Child(1);
      }
    }
    // The name is the index over all pages, and SelectEvidence turns it back into a cell when the
    // node is pressed.
    node->SetName(std::to_string(index));
    // The place is counted within the page, because the page is the parent. If kPerRow were 4, i =
    // 6 would land in column 2 of row 1.
    node->SetLocalPosition({origin.x + kRight * float(i % kPerRow),
                            origin.y - kDown * float(i / kPerRow), origin.z});
    node->SetActive(true);
    m_cells.push_back(cell);
    ++index;
  }
}

// ---- opening and the greeting ----------------------------------------------------------------

void Lawyer::Open() {
  // Every opening starts afresh: no selection, cells redrawn from the ledger, first page, both
  // panels hidden. Then a pending topic is spoken if it has a line, otherwise the talk goes
  // straight to the evidence.
  if (!m_gameObject) return;
  Active(m_gameObject, true);
  m_select = -1;
  m_current = -1;
  m_closing = false;
  Active(m_close_label, false);
  for (Cell& c : m_cells) Refresh(c);
  Page(0);
  Hire(false);
  PanelText(Panel::none, "");
  Touch::Event* events = Events();
  int topic = events ? events->Get_Lawyer() : -1;
  if (topic >= 0 && Talk(topic)) {
    // There is no way out during a greeting; TalkAgain brings m_close back.
    Active(m_close, false);
    return;
  }
  TalkAboutEvidence();
}

bool Lawyer::Talk(int topic) {
  const TextData::Translate* line =
      m_lawyer && topic >= 0 && size_t(topic) < m_lawyer->m_cafe.size()
          ? m_lawyer->m_cafe[size_t(topic)]
          : nullptr;
  std::string text = Text(line);
  // A topic without its line says nothing about it: the lawyer goes on to the evidence.
  if (text.empty()) return false;
  // The topic is shown as one piece with its line breaks, unlike the first meeting, where each
  // line waits for a press.
  Talk({text}, Greeting::topic);
  return true;
}

void Lawyer::TalkAboutEvidence() {
  // The offices' plates follow the record each time the lawyer greets (the store may have
  // hired or let go the lawyer meanwhile).
  if (Touch::Event* events = Events()) events->HireLawyerOffice();
  BaseData::Manager* records = Records();
  // Called before the hired test, so a visit by a player who has hired the lawyer goes through the
  // record as well.
  bool firstVisit = records && records->VisitLawyerOffice();
  if (firstVisit && !IsHired()) {
    // Split now, in the language of the moment.
    std::vector<std::string> lines = Lines(m_data ? Text(m_data->m_first) : std::string());
    Active(m_close, false);
    // With no first-meeting text the code falls through to TalkAgain, which also shows m_close
    // again.
    if (!lines.empty()) {
      Talk(std::move(lines), Greeting::first);
      return;
    }
  }
  TalkAgain();
}

// The common end of the greetings: clears the talk's state, gives the way out back and picks the
// panel by whether the lawyer is hired.
void Lawyer::TalkAgain() {
  Active(m_hello, false);
  m_mode = Greeting::none;
  m_line = -1;
  m_lines.clear();
  Active(m_close, true);
  if (IsHired()) {
    Hire(true);
    PanelText(Panel::hired, m_data ? Text(m_data->m_thrid) : std::string());
  } else {
    NoHire();
    PanelText(Panel::nohire, m_data ? Text(m_data->m_second) : std::string());
  }
}

// Hire(true) swaps the panels, but Hire(false) only hides the hired one and does not bring the
// other back. m_panel is reset only if it named the hired panel.
void Lawyer::Hire(bool on) {
  Active(m_hire_panel, on);
  if (on) {
    Active(m_nohire_panel, false);
    m_panel = Panel::hired;
  } else if (m_panel == Panel::hired) {
    m_panel = Panel::none;
  }
}

void Lawyer::NoHire() {
  Active(m_hire_panel, false);
  Active(m_nohire_panel, true);
  m_panel = Panel::nohire;
  // Until the store can sell the lawyer there is no hire button.
  auto& store = Store::Hooks::Get();
  Active(m_hire_button, store.canHire && store.canHire());
  // Hidden on each call, so ActiveSelectItem must call NoHire before it offers the video, not
  // after.
  Active(m_reward_button, false);
}

// For nohire and hired this only fills the text; the caller has to show the panel first through
// NoHire or Hire. For none it hides both panels.
void Lawyer::PanelText(Panel panel, const std::string& text) {
  m_panelText = text;
  if (panel == Panel::nohire) m_nohire_expain.Open(text);
  if (panel == Panel::hired) m_hire_expain.Open(text);
  if (panel == Panel::none) {
    Active(m_nohire_panel, false);
    Active(m_hire_panel, false);
    m_panel = Panel::none;
  }
}

void Lawyer::Talk(std::vector<std::string> lines, Greeting mode) {
  m_lines = std::move(lines);
  m_mode = mode;
  m_line = 0;
  Active(m_hello, true);
  ShowLine();
}

// Puts the current line up with nothing revealed and leaves HelloUpdate to type it. An index out
// of range gives an empty text, which finishes on the next update.
void Lawyer::ShowLine() {
  m_typed = 0;
  m_typing = true;
  if (!m_hello_text) return;
  m_hello_text->text = m_line >= 0 && size_t(m_line) < m_lines.size() ? m_lines[size_t(m_line)] : "";
  m_hello_text->reveal = 0;
}

void Lawyer::HelloUpdate(float dt) {
  if (!m_typing || !m_hello_text) return;
  m_typed += dt;
  // The count comes from the total time, so a slow frame reveals several letters at once and none
  // are lost. With kTyping at 0.05, 0.26 seconds show 5 letters. A reveal of -1 means the whole
  // text.
  int shown = static_cast<int>(m_typed / kTyping);
  int all = Units(m_hello_text->text);
  if (shown >= all) {
    m_hello_text->reveal = -1;
    m_typing = false;
  } else {
    m_hello_text->reveal = shown;
  }
}

// A press during typing completes the line; the next one moves on. With three lines, m_line goes
// 0, 1, 2, and the press that makes it 3 ends the greeting.
void Lawyer::HelloPress() {
  if (m_mode == Greeting::none) return;
  if (m_typing) {
    m_typing = false;
    if (m_hello_text) m_hello_text->reveal = -1;
    return;
  }
  if (size_t(++m_line) < m_lines.size()) return ShowLine();
  // The mode is kept aside and cleared first, because TalkAboutEvidence may start a new greeting
  // and set m_mode again.
  Greeting done = m_mode;
  m_mode = Greeting::none;
  m_line = -1;
  if (done == Greeting::topic) return TalkAboutEvidence();
  // The first meeting ends in the store's offer; without a store the lawyer says hello.
  auto& store = Store::Hooks::Get();
  // When store.on returns true, nothing here hides the greeting or shows m_close again; both are
  // done by TalkAgain, which is skipped.
  if (done == Greeting::first && store.on && store.on(true, true)) return;
  TalkAgain();
}

// ---- the cells --------------------------------------------------------------------------------

void Lawyer::Refresh(Cell& c) {
  using State = GameData::Evidence::Data::state;
  // A newly found item looks the same as a found one, and a lost one shows its mark over the
  // not-found icon. The frame and both button looks go off too, but m_select is left to the
  // caller.
  State s = c.data ? c.data->m_state : State::none;
  bool found = s == State::get || s == State::newGet;
  Active(c.found, found);
  Active(c.notfound, !found);
  Active(c.lost, s == State::fail);
  Active(c.consulted, c.data && c.data->IsConsulted());
  Active(c.frame, false);
  Active(c.ask, false);
  Active(c.pressed, false);
}

// Gives -1 for a name that is empty, has a non-digit or points past the last cell. "12" runs
// through 1 to 12; the limit of three characters keeps n at 999 or less, so it cannot overflow.
int Lawyer::SelectEvidence(const std::string& name) const {
  if (name.empty() || name.size() > 3) return -1;
  int n = 0;
  for (char ch : name) {
    if (ch < '0' || ch > '9') return -1;
    n = n * 10 + (ch - '0');
  }
  return n < static_cast<int>(m_cells.size()) ? n : -1;
}

void Lawyer::SelectItem(int n) {
  if (!IsOpen() || m_closing || n < 0 || size_t(n) >= m_cells.size()) return;
  if (n / kPerPage != m_page) return;  // a cell of the page out of sight
  // A press on the cell already selected keeps the selection and only shows the ask button as
  // pressed, if it is up. The consultation itself waits for the release.
  if (n == m_select) {
    Active(m_cells[size_t(n)].pressed, !IsHired() && On(m_cells[size_t(n)].ask));
    return;
  }
  if (m_select >= 0) {
    Active(m_cells[size_t(m_select)].frame, false);
    Active(m_cells[size_t(m_select)].ask, false);
    Active(m_cells[size_t(m_select)].pressed, false);
  }
  m_select = n;
  Active(m_cells[size_t(n)].frame, true);
}

// Clears both the selection and the pending question. The reward button may still be showing
// afterwards, but Reward does nothing while m_select is -1.
void Lawyer::CancleItem() {
  if (m_select < 0) return;
  Cell& c = m_cells[size_t(m_select)];
  Active(c.frame, false);
  Active(c.ask, false);
  Active(c.pressed, false);
  m_select = -1;
  m_current = -1;
}

// The first release on a cell puts up its ask button and returns false; a second one on the same
// cell returns true, meaning go ahead and pay. The caller must have checked that m_select is valid
// and its data is set.
bool Lawyer::SelectedAndConsult() {
  Cell& c = m_cells[size_t(m_select)];
  // The button has to be up as well: SelectItem hides it when another cell is chosen but leaves
  // m_current alone, so coming back to a cell asks again.
  if (m_current == m_select && On(c.ask)) return true;
  m_current = m_select;
  Active(c.ask, !c.data->IsConsulted());
  return false;
}

void Lawyer::ActiveSelectItem() {
  if (!IsOpen() || m_closing || m_select < 0 || size_t(m_select) >= m_cells.size()) return;
  Cell& c = m_cells[size_t(m_select)];
  if (!c.data) return;
  // A hired lawyer answers at the first release, with no question and no price.
  if (IsHired()) {
    Consult(*c.data);
    return EviInfo(*c.data);
  }
  // An earlier answer may have left the hired panel up, so the offer panel is put back before its
  // text is set.
  NoHire();
  // Advice already given is shown again without charge.
  if (c.data->IsConsulted()) {
    Active(c.ask, false);
    m_current = m_select;
    return EviInfo(*c.data);
  }
  if (!SelectedAndConsult()) {
    BaseData::Manager* records = Records();
    if (records && records->CheckAdvertis()) {
      Active(m_reward_button, true);
      PanelText(Panel::nohire, m_data ? Text(m_data->m_reward) : std::string());
    } else {
      PanelText(Panel::nohire, m_data ? Text(m_data->m_rewardend) : std::string());
    }
    return;
  }
  Player::Manager* player = Player::Manager::Instance();
  // The money is tested before it is taken, and the item is marked only after payment, so a player
  // who is short loses nothing.
  if (player && player->m_money.Check(m_price_consult)) {
    player->m_money.Minus(m_price_consult);
    Consult(*c.data);
    EviInfo(*c.data);
  } else {
    // The ask button stays up, so another release on this cell tries the payment again.
    Active(c.pressed, false);
    PanelText(Panel::nohire, m_data ? Text(m_data->m_nomoney) : std::string());
  }
}

// Marks the item itself and then its cell at once, since Refresh runs only when the view opens.
void Lawyer::Consult(GameData::Evidence::Data& data) {
  data.Consult();
  for (Cell& c : m_cells)
    if (c.data == &data) Active(c.consulted, true);
}

void Lawyer::EviInfo(GameData::Evidence::Data& data) {
  std::string text;
  // A lost item is tested first and gets the lawyer's general "no answer" line; otherwise the
  // item's own text depends on whether it has really been collected.
  if (data.IsFail())
    text = m_lawyer ? Text(m_lawyer->m_no_answer) : std::string();
  else if (data.IsRealGet())
    text = Text(data.m_collected);
  else
    text = Text(data.m_notcollected);
  for (Cell& c : m_cells)
    if (c.data == &data) {
      Active(c.ask, false);
      Active(c.pressed, false);
    }
  Explain(text);
}

// Answers appear in the hired panel even when the lawyer is not hired; the offer returns with the
// next NoHire.
void Lawyer::Explain(const std::string& text) {
  Hire(true);
  PanelText(Panel::hired, text);
}

// ---- the strip --------------------------------------------------------------------------------

float Lawyer::StripX() const {
  return m_mover ? m_mover->LocalPosition().x : 0;
}

void Lawyer::Strip(float x) {
  if (!m_mover) return;
  eng::Vec3 p = m_mover->LocalPosition();
  m_mover->SetLocalPosition({x, p.y, p.z});
}

// m_moved is reset here and not in MouseUp, so a cell's release can still tell a drag from a tap
// whichever release handler runs first.
void Lawyer::MouseDown(float x) {
  m_down = true;
  m_moved = false;
  m_lastX = x;
  m_dis_x = 0;
}

void Lawyer::MouseDrag(float x) {
  if (!m_down || m_closing) return;
  float dis = (x - m_lastX) * kDragScale;
  // The distance is squared, so kDeadZone is a squared length. m_lastX stays put for small moves,
  // so slow ones add up: with a scale of 1 and a zone of 25, a move of 3 (9) is ignored, but 6
  // from the same point (36) counts.
  if (dis * dis < kDeadZone) return;
  m_lastX = x;
  m_dis_x = dis;
  // The strip can be pulled kFirstPos beyond either end. With kFirstPos at 100, pages 1000 wide
  // and a last page of 1, x runs from -1100 to 100.
  float lastPos = -kFirstPos - kPageWidth * float(LastPage());
  Strip(std::clamp(StripX() + dis, lastPos, kFirstPos));
  // The first real move drops the selection, so sliding the pages never consults the cell under
  // the finger.
  if (!m_moved) {
    m_moved = true;
    CancleItem();
  }
}

void Lawyer::MouseUp() {
  if (!m_down) return;
  m_down = false;
  if (!m_moved) return;
  // Integer division picks a page from the strip's place, then the last drag step's direction
  // adjusts it. With pages 1000 wide, x = -300 gives t = -800 and q = 0; moving left makes q -1,
  // so page 1. At x = -700, t is -1200 and q is -1; moving right makes it 0, the first page.
  int t = static_cast<int>(std::trunc(StripX() - kPageWidth * 0.5f));
  int q = t / static_cast<int>(kPageWidth);
  if (m_dis_x > 0 && (t < -12 || t > 12))
    q += 1;
  else if (m_dis_x < 0 && q != -LastPage())
    q -= 1;
  Page(std::clamp(-q, 0, LastPage()));
}

void Lawyer::Page(int page) {
  // The inner max keeps the bounds in order should LastPage be negative, since std::clamp is
  // undefined when the upper bound is below the lower.
  m_page = std::clamp(page, 0, std::max(0, LastPage()));
  Strip(-kPageWidth * float(m_page));
  Active(m_0, m_page == 0);
  Active(m_1, m_page == 1);
}

// ---- the rewarded video ---------------------------------------------------------------------

void Lawyer::Reward() {
  if (!IsOpen() || m_select < 0 || size_t(m_select) >= m_cells.size()) return;
  // The item is remembered by key, because the player may choose another cell or close the view
  // before the video ends.
  m_rewardKey = m_cells[size_t(m_select)].key;
  Active(m_reward_button, false);
  std::string key = m_rewardKey;
  auto done = [key](bool earned) {
    if (Lawyer* view = Lawyer::Instance()) view->Complete_Reward(key, earned);
  };
  if (auto& video = Store::Hooks::Get().rewardedVideo) return video(done);
  // No store yet: the platform's own rewarded video, without a countdown of ours.
  eng::Ads* ads = eng::Engine::HasCurrent() ? eng::Engine::Current().GetPlatform().ads.get()
                                            : nullptr;
  if (!ads) return done(false);
  // The event handler outlives this call, so its two flags live on the heap, shared by every copy
  // of the handler.
  auto earned = std::make_shared<bool>(false);
  auto over = std::make_shared<bool>(false);
  // Not loaded yet (the first one is asked for at boot, which a development start skips): load
  // it, then play it once it is there.
  bool loading = !ads->RewardedLoaded();
  // The handler is set before loading or showing, so that no event of this video can be missed.
  ads->on_event = [ads, done, earned, over, loading](eng::AdEvent event, const std::string&) {
    // Once the video has ended, later events are ignored. Otherwise the RewardLoaded of the next
    // video, requested below, would start it at once when loading was true.
    if (*over) return;
    if (event == eng::AdEvent::RewardLoaded && loading) return ads->RewardedShow();
    if (event == eng::AdEvent::RewardEarned) *earned = true;
    if (event == eng::AdEvent::RewardFailed || event == eng::AdEvent::RewardClosed) {
      *over = true;
      // The reward counts only if it was earned and the video then closed; a failure gives nothing
      // even after RewardEarned.
      done(*earned && event == eng::AdEvent::RewardClosed);
      ads->RewardedLoad();  // the next one
    }
  };
  if (loading)
    ads->RewardedLoad();
  else
    ads->RewardedShow();
}

void Lawyer::Complete_Reward(const std::string& key, bool earned) {
  // An answer for a key no longer awaited is dropped, and clearing the key stops a second answer
  // from counting twice.
  if (key != m_rewardKey) return;
  m_rewardKey.clear();
  if (!earned) {
    eng::Log::Write("[Lawyer] the rewarded video gave nothing");
    return;
  }
  if (BaseData::Manager* records = Records()) records->UseAdvertis();
  GameData::Evidence::Manager* ledger = GameData::Evidence::Manager::Instance();
  GameData::Evidence::Data* data = ledger ? ledger->Find(key) : nullptr;
  if (!data) return;
  // Marked even when the view has closed meanwhile.
  Consult(*data);
  // The advice is shown only if the same item is still selected in an open view, so a late video
  // does not replace the text of another choice.
  if (IsOpen() && !m_closing && m_select >= 0 && m_cells[size_t(m_select)].data == data)
    EviInfo(*data);
}

// ---- closing ----------------------------------------------------------------------------------

void Lawyer::CloseObject() {
  // A second press during the farewell is ignored. Clearing m_mode below also makes HelloPress do
  // nothing from here on.
  if (!IsOpen() || m_closing) return;
  m_closing = true;
  Active(m_close_button, false);
  Active(m_hello, false);
  Active(m_nohire_panel, false);
  Active(m_hire_panel, false);
  m_panel = Panel::none;
  m_mode = Greeting::none;
  if (m_close_text) {
    m_close_text->text = m_data ? Text(m_data->m_yes_answer) : std::string();
    m_close_text->reveal = 0;
    Active(m_close_label, true);
  }
  m_closeTyped = 0;
  m_closeWait = 0;
  // The lawyer outside has been heard: the mark goes at once.
  if (Touch::Event* events = Events()) events->DoLawyer();
}

void Lawyer::CloseUpdate(float dt) {
  if (!m_closing || !m_close_text) return;
  int all = Units(m_close_text->text);
  // A reveal of 0 or more means the farewell is still being typed. The wait starts only after it
  // reaches -1, so kCloseWait counts from the full text, however long that is.
  if (m_close_text->reveal >= 0) {
    m_closeTyped += dt;
    int shown = static_cast<int>(m_closeTyped / kTyping);
    m_close_text->reveal = shown >= all ? -1 : shown;
    return;
  }
  m_closeWait += dt;
  if (m_closeWait >= kCloseWait) RealClose();
}

void Lawyer::RealClose() {
  // Read before the node is switched off, because only a view that was open may move the queue on
  // and bring the music back up.
  bool wasOpen = IsOpen();
  CancleItem();
  m_closing = false;
  // CloseObject hid the button and Open does not show it, so it must come back here for the next
  // visit.
  Active(m_close_button, true);
  Active(m_gameObject, false);
  if (!wasOpen) return;
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::LawyerPopup);
  if (Sound::Bgm* music = Sound::Music()) music->VolumeUp(Action::Kind::LawyerPopup);
}

bool Lawyer::IsOpen() const {
  return Shown(m_gameObject);
}

// Builds the view's state as JSON from live nodes and records. "look" is worked out as in Refresh,
// "typing" under "close" covers the wait as well as the letters, and the greeting's text stays
// after it ends, so check its "shown" flag.
std::string Lawyer::StateJson() const {
  using eng::text::JsonQuote;
  auto b = [](bool v) { return std::string(v ? "true" : "false"); };
  BaseData::Manager* records = Records();
  std::string cells;
  for (const Cell& c : m_cells) {
    using State = GameData::Evidence::Data::state;
    State s = c.data ? c.data->m_state : State::none;
    std::string look = s == State::get || s == State::newGet ? "found" : "notfound";
    if (!cells.empty()) cells += ",";
    cells += JsonQuote(c.key) + ":{\"look\":" + JsonQuote(look) + ",\"lost\":" +
             b(s == State::fail) + ",\"consulted\":" + b(c.data && c.data->IsConsulted()) +
             ",\"ask\":" + b(Shown(c.ask)) + "}";
  }
  const char* mode = m_mode == Greeting::first   ? "\"first\""
                     : m_mode == Greeting::topic ? "\"topic\""
                     : m_mode == Greeting::hello ? "\"hello\""
                                                 : "null";
  const char* panel = m_panel == Panel::nohire ? "\"nohire\"" : m_panel == Panel::hired ? "\"hired\"" : "null";
  std::string selected =
      m_select >= 0 && size_t(m_select) < m_cells.size() ? JsonQuote(m_cells[size_t(m_select)].key)
                                                         : "null";
  return "{\"shown\":" + b(IsOpen()) + ",\"greeting\":{\"shown\":" + b(Shown(m_hello)) +
         ",\"mode\":" + mode + ",\"text\":" +
         JsonQuote(m_hello_text ? m_hello_text->text : std::string()) +
         ",\"line\":" + std::to_string(m_line) + ",\"typing\":" + b(m_typing) +
         "},\"page\":" + std::to_string(m_page) + ",\"selected\":" + selected +
         ",\"cells\":{" + cells + "},\"hired\":" + b(IsHired()) +
         ",\"hire\":" + b(Shown(m_hire_button)) + ",\"reward\":" + b(Shown(m_reward_button)) +
         ",\"ads\":" + std::to_string(records ? records->m_local.m_advertising_count : 0) +
         ",\"panel\":" + panel + ",\"panelText\":" + JsonQuote(m_panelText) +
         ",\"price\":" + std::to_string(m_price_consult) + ",\"close\":{\"shown\":" +
         b(Shown(m_close)) + ",\"typing\":" + b(m_closing) + ",\"text\":" +
         JsonQuote(m_closing && m_close_text ? m_close_text->text : std::string()) + "}}";
}

}  // namespace GameUI

// ---- scripts ----------------------------------------------------------------------------------

namespace {
// Gives the view only while it is open, so the handlers that go through it do nothing on a hidden
// one.
GameUI::Lawyer* View() {
  GameUI::Lawyer* v = GameUI::Lawyer::Instance();
  return v && v->IsOpen() ? v : nullptr;
}
}  // namespace

void s_ui_lawyer_hello::OnPress() {
  if (auto* v = View()) v->HelloPress();
}
void s_ui_lawyer_hello::Update() {
  if (auto* v = View()) v->HelloUpdate(GameUI::FrameTime());
}
ENG_SCRIPT(s_ui_lawyer_hello);

void s_ui_lawyer_datas::OnPress() {
  if (auto* v = View()) v->MouseDown(GameUI::PointerX());
}
void s_ui_lawyer_datas::OnDrag() {
  if (auto* v = View()) v->MouseDrag(GameUI::PointerX());
}
void s_ui_lawyer_datas::OnReleaseAny() {
  if (auto* v = View()) v->MouseUp();
}
ENG_SCRIPT(s_ui_lawyer_datas);

void s_ui_lawyer_evidence::OnPress() {
  auto* v = View();
  if (!v) return;
  // A press on a cell does not reach the strip's own script here, so the cell starts the drag too.
  // MouseDown goes first to reset m_moved for this press.
  v->MouseDown(GameUI::PointerX());
  v->SelectItem(v->SelectEvidence(GetNode().Name()));
}
void s_ui_lawyer_evidence::OnDrag() {
  if (auto* v = View()) v->MouseDrag(GameUI::PointerX());
}
void s_ui_lawyer_evidence::OnRelease() {
  auto* v = View();
  // A release that ends a drag must not consult, hence the m_moved test; MouseUp then settles the
  // page from OnReleaseAny.
  if (v && !v->m_moved) v->ActiveSelectItem();
}
void s_ui_lawyer_evidence::OnReleaseAny() {
  if (auto* v = View()) v->MouseUp();
}
ENG_SCRIPT(s_ui_lawyer_evidence);

void s_ui_lawyer_out::OnPress() {}
void s_ui_lawyer_out::Update() {
  if (auto* v = View()) v->CloseUpdate(GameUI::FrameTime());
}
ENG_SCRIPT(s_ui_lawyer_out);

void s_ui_lawyer_out_button::OnPress() {
  if (auto* v = View()) v->CloseObject();
}
ENG_SCRIPT(s_ui_lawyer_out_button);

ENG_SCRIPT(s_ui_lawyer_explain);

void s_ui_lawyer_hire::OnRelease() {
  // The hook is empty without a store, and calling an empty std::function would throw, so it is
  // tested first.
  if (auto& hire = Store::Hooks::Get().hire) hire();
}
ENG_SCRIPT(s_ui_lawyer_hire);

void s_ui_lawyer_reward::OnRelease() {
  if (auto* v = View()) v->Reward();
}
ENG_SCRIPT(s_ui_lawyer_reward);
