/*
 * Drives the player's info view, with its evidence page and its statement page. Connect binds the
 * scene's nodes by child index, and CreateItem, which needs the grid found there, makes a cell for
 * each ledger entry. Showing the evidence page redraws the cells from their items' states and
 * drops the selection; a cell's script reads an index from its node's name, and Select fills the
 * info panel for an index. Reading a new item lowers the ledger's count and, through Manager, can
 * clear the tab's and the top bar's marks. The scripts at the end reach all this through
 * GameUI::Manager, and closing by Manager::Off also moves the action queue on.
 */
#include "game/views/gameinfo.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/evidence/evidence.h"
#include "game/persistence/base_data.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step.h"
#include "game/queue/step_queue.h"
#include "game/story/recollect.h"
#include "game/touch/npc.h"
#include "game/views/evidence_box.h"
#include "game/views/top_bar.h"
#include "game/views/view_manager.h"

namespace GameUI::GameInfo {

namespace {

// Null is allowed, so a tree that lacks an optional node just skips that part; the page code leans
// on this instead of testing each pointer.
void Active(eng::Node* n, bool on) {
  if (n) n->SetActive(on);
}
// Reads the node's own flag, whatever its parents do, so marks, hearts and looks can be asked for
// while the view is hidden.
bool Self(const eng::Node* n) {
  return n && n->ActiveSelf();
}
eng::Label* LabelOf(eng::Node* n) {
  return n ? n->Get<eng::Label>() : nullptr;
}
void SetText(eng::Label* l, const std::string& text) {
  if (l) l->text = text;
}
// Without the text manager the key itself is shown.
std::string Code(const char* key) {
  return TextData::Manager::HasInstance() ? TextData::Manager::Instance().Code(key) : key;
}
std::string ManText(const TextData::Translate* t) {
  return t ? t->GetText() : std::string();
}
// The icon sets are drawn at the bottom of the UI layer; their copies go over the panel.
void Raise(eng::Node& n, int by) {
  // The whole subtree moves by the same amount, so the pieces keep their order among themselves.
  // The amount is added, not set: a second call on the same copy would lift it twice.
  if (auto* i = n.Get<eng::Image>()) i->sort.order += by;
  if (auto* s = n.Get<eng::Sprite>()) s->sort.order += by;
  for (int k = 0; k < n.ChildCount(); ++k) Raise(*n.Child(k), by);
}
constexpr int kIconOrder = 53;

// With no player manager the answer is true.
bool PlayerIsMan() {
  Player::Manager* p = Player::Manager::Instance();
  return !p || p->isMan;
}
const char* Bool(bool b) {
  return b ? "true" : "false";
}

}  // namespace

// ---- a cell ----------------------------------------------------------------------------------

void EvidenceView::DataInfo::SetData(GameData::Evidence::Data& item, int i) {
  // The item is kept by pointer, so it must outlive the cell. It is set before any early return,
  // so a cell whose picture can't be made still has its state.
  m_data = &item;
  if (!m_trans) return;
  // The name is the cell's index in m_datas; s_ui_gameinfo_item parses it back on a press, so it
  // must stay a bare number.
  m_trans->SetName(std::to_string(i));
  eng::Scene* scene = m_trans->GetScene();
  eng::Node* copy = scene && item.m_gameObject ? scene->Instantiate(*item.m_gameObject, m_trans)
                                               : nullptr;
  if (!copy) return;
  copy->SetActive(true);
  copy->SetLocalPosition({0, 0, -0.01f});
  Raise(*copy, kIconOrder);
  m_name = copy->Name();
  m_on = copy->Child(0);
  m_off = copy->Child(1);
  m_man = copy->Child(2);
  // The ledger appended its two marks: five children when one picture serves both sexes.
  if (copy->ChildCount() == 5) {
    // Both pointers name one node here, so OpenInfo can choose by sex without knowing which layout
    // the item has. With six children the woman's picture takes index 3 and the two marks move to
    // 4 and 5.
    m_woman = m_man;
    m_new = copy->Child(3);
    m_fail = copy->Child(4);
  } else {
    m_woman = copy->Child(3);
    m_new = copy->Child(4);
    m_fail = copy->Child(5);
  }
  // Both pictures stay hidden in the cell; they serve only as the source OpenInfo copies into the
  // large picture.
  Active(m_man, false);
  Active(m_woman, false);
}

void EvidenceView::DataInfo::Open() {
  // A cell whose node could not be made in CreateItem has no item and is left alone.
  if (!m_data) return;
  switch (m_data->m_state) {
    case GameData::Evidence::Data::state::get:
      return openOld();
    case GameData::Evidence::Data::state::fail:
      return openFail();
    case GameData::Evidence::Data::state::newGet:
      return openNew();
    default:
      return openNone();
  }
}

// Each of the four looks sets all four nodes, so a cell can go from one look to another without
// leftovers of the last.
void EvidenceView::DataInfo::openNone() {
  Active(m_on, false);
  Active(m_off, true);
  Active(m_new, false);
  Active(m_fail, false);
}
void EvidenceView::DataInfo::openOld() {
  Active(m_on, true);
  Active(m_off, false);
  Active(m_new, false);
  Active(m_fail, false);
}
void EvidenceView::DataInfo::openFail() {
  Active(m_on, false);
  Active(m_off, true);
  Active(m_new, false);
  Active(m_fail, true);
}
void EvidenceView::DataInfo::openNew() {
  Active(m_on, true);
  Active(m_off, false);
  Active(m_new, true);
  Active(m_fail, false);
}

const char* EvidenceView::DataInfo::Look() const {
  // The lost mark is tested first because it settles the look alone. A new item also reads
  // "found", as openNew turns m_on on; NewShown tells the two apart.
  if (Self(m_fail)) return "lost";
  if (Self(m_on)) return "found";
  return "none";
}

bool EvidenceView::DataInfo::NewShown() const {
  return Self(m_new);
}

// ---- Ju --------------------------------------------------------------------------------------

void EvidenceView::Ju::Connect(eng::Node& ju) {
  m_gameObject = &ju;
  m_active = ju.Child(0);
  m_icon = ju.Child(1);
  if (eng::Node* box = m_icon; box && box->Child(0)) m_scroll.Connect(*box->Child(0));
  // The root is turned on and only the speech part hidden; whether m_active shows is decided by
  // EvidenceView::On from the hired flag.
  Active(m_gameObject, true);
  Off();
}

void EvidenceView::Ju::Say(const std::string& text) {
  m_text = text;
  Active(m_icon, true);
  m_scroll.Open(text);
}

void EvidenceView::Ju::Off() {
  // Clearing the text along with the bubble keeps the last line from outliving it.
  m_text.clear();
  m_scroll.Off();
  Active(m_icon, false);
}

bool EvidenceView::Ju::Speaking() const {
  return Self(m_icon);
}

// ---- hearts ----------------------------------------------------------------------------------

void EvidenceView::Affection::Heart::Show_0() {
  Active(_1, false);
  Active(_2, false);
}
void EvidenceView::Affection::Heart::Show_1() {
  Active(_1, true);
  Active(_2, false);
}
// _1 is left as it was, so after a half heart both can be on; Look therefore tests _2 first.
void EvidenceView::Affection::Heart::Show_2() {
  Active(_2, true);
}
int EvidenceView::Affection::Heart::Look() const {
  return Self(_2) ? 2 : Self(_1) ? 1 : 0;
}

void EvidenceView::Affection::Connect(eng::Node& panel) {
  for (int i = 0; i < int(m_heart.size()); ++i) {
    // Hearts start at the panel's child 1, so heart 0 is child 1. A missing heart leaves null
    // parts, which the Show methods pass over.
    eng::Node* h = panel.Child(i + 1);
    Heart& heart = m_heart[i];
    heart._0 = h ? h->Child(0) : nullptr;
    heart._1 = h ? h->Child(1) : nullptr;
    heart._2 = h ? h->Child(2) : nullptr;
    Active(heart._0, true);
  }
}

void EvidenceView::Affection::Show(int a) {
  // Each heart stands for 20 points and shows half from 10 of its own. For 50, full is 2 and the
  // rest is 10: hearts 0 and 1 are full, heart 2 is half, the others empty. For 49 the rest is 9,
  // so heart 2 stays empty. A value past the last heart fills them all.
  int full = a / 20;
  for (int i = 0; i < int(m_heart.size()); ++i) {
    if (i < full)
      m_heart[i].Show_2();
    else if (i == full && a % 20 >= 10)
      m_heart[i].Show_1();
    else
      m_heart[i].Show_0();
  }
}

// ---- the evidence page -----------------------------------------------------------------------

void EvidenceView::Connect(eng::Node& page, Manager& manager) {
  // The indices are the page's child order in the scene; moving a child there means changing its
  // index here.
  m_gameObject = &page;
  m_manager = &manager;
  m_cursor = page.Child(1);
  m_grid = page.Child(2);
  if (eng::Node* panel = page.Child(3)) {
    eng::Node* title = panel->Child(0);
    m_text_title = LabelOf(title);
    m_text_title_solatium = title ? LabelOf(title->Child(0)) : nullptr;
    if (eng::Node* n = panel->Child(1)) m_scroll.Connect(*n);
    m_magnifying = panel->Child(2);
  }
  if (eng::Node* n = page.Child(4)) m_ju.Connect(*n);
  if (eng::Node* n = page.Child(5)) m_text_total_solatium = LabelOf(n->Child(0));
  if (eng::Node* n = page.Child(6)) m_text_money = LabelOf(n->Child(1));
  if (eng::Node* n = page.Child(7)) m_affection.Connect(*n);
}

void EvidenceView::CreateItem() {
  auto* ledger = GameData::Evidence::Manager::Instance();
  eng::Node* tmpl = m_grid ? m_grid->Child(0) : nullptr;
  eng::Scene* scene = tmpl ? tmpl->GetScene() : nullptr;
  // Cells are built once: a filled m_datas ends the call, so calling again can't double the grid.
  if (!ledger || !tmpl || !scene || !m_datas.empty()) return;
  // The template's picture gives the spacing.
  eng::Vec2 step{1, 1};
  if (auto* sprite = tmpl->Get<eng::Sprite>()) step = sprite->DrawnSize();
  eng::Vec3 origin = tmpl->LocalPosition();
  eng::Vec3 at = origin;
  int n = int(ledger->m_list.size());
  // Sized up front so that m_datas[i] matches the ledger's entry i even when a copy fails and its
  // cell is skipped.
  m_datas.resize(n);
  // The template is on while it is copied, since the loop never activates a cell itself, and is
  // hidden again after the last copy.
  tmpl->SetActive(true);
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      // A multiple of kRow starts a new row: x returns to the template's and y drops one step.
      // Cell 0 stays on the template's own place.
      if (i % kRow == 0)
        at = {origin.x, at.y - step.y, origin.z};
      else
        at.x += step.x;
    }
    eng::Node* cell = scene->Instantiate(*tmpl, m_grid);
    if (!cell) continue;
    cell->SetLocalPosition(at);
    m_datas[i].m_trans = cell;
    m_datas[i].SetData(*ledger->m_list[i], i);
  }
  tmpl->SetActive(false);
}

void EvidenceView::On() {
  Active(m_gameObject, true);
  // The lawyer's part shows only when the records say one is hired; without records it is hidden.
  BaseData::Manager* records = BaseData::Manager::Instance();
  Active(m_ju.m_active, records && records->m_cloud.m_isHiredLawyer);
  m_ju.Off();
  Active(m_cursor, false);
  // States may have changed while the page was closed, so each cell is redrawn from its item at
  // every opening.
  for (DataInfo& cell : m_datas) cell.Open();
  InitInfo();
}

void EvidenceView::Off() {
  Active(m_gameObject, false);
}

bool EvidenceView::IsOpen() const {
  // Asks the whole chain of parents, so the page counts as open only while the view around it is
  // shown too.
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

void EvidenceView::Totals() {
  auto* ledger = GameData::Evidence::Manager::Instance();
  Player::Manager* p = Player::Manager::Instance();
  SetText(m_text_total_solatium, ledger ? ledger->m_solatium.GetString() : std::string());
  SetText(m_text_money, p ? p->m_money.GetString() : std::string());
  m_affection.Show(p ? p->Affection() : 0);
}

void EvidenceView::InitInfo() {
  m_ju.Off();
  SetText(m_text_title, "");
  SetText(m_text_title_solatium, "");
  m_scroll.Off();
  // -1 means no cell is chosen: SpeakJu then gives the general line and Get does nothing.
  m_select_number = -1;
  Active(m_magnifying, false);
  Totals();
}

void EvidenceView::Select(int n) {
  // An index outside the grid is ignored and the current selection stays.
  if (n < 0 || n >= int(m_datas.size())) return;
  DataInfo& cell = m_datas[n];
  if (m_cursor && cell.m_trans) {
    eng::Vec3 p = cell.m_trans->LocalPosition();
    eng::Vec3 c = m_cursor->LocalPosition();
    // The frame sits in the page, the cells in the grid.
    eng::Vec3 g = m_grid ? m_grid->LocalPosition() : eng::Vec3{};
    // The grid's offset is added because the two nodes have different parents; z stays the frame's
    // own. With the grid at (1, 2) and the cell at (3, -1) the frame goes to (4, 1). The sum holds
    // only while the grid is neither scaled nor turned.
    m_cursor->SetLocalPosition({g.x + p.x, g.y + p.y, c.z});
    m_cursor->SetActive(true);
  }
  GameData::Evidence::Data* item = cell.m_data;
  if (item && item->IsRealGet())
    OpenInfo(cell);
  else if (item && item->IsFail())
    failInfo();
  else
    InitInfo();
  // Must come after the branches: InitInfo and failInfo both reset the number to -1. Set last, it
  // lets SpeakJu and Get work on a cell whose item is lost or not found.
  m_select_number = n;
}

// The cell must have an item, as it is used unchecked; Select calls this only after testing that.
void EvidenceView::OpenInfo(DataInfo& cell) {
  GameData::Evidence::Data& item = *cell.m_data;
  SetText(m_text_title, item.CallName(true));
  SetText(m_text_title_solatium, Amount(item.Solatium()));
  m_scroll.Open(item.Explain());
  // A man gets m_woman's picture and a woman m_man's; for an item with one shared picture both are
  // the same node.
  eng::Node* picture = PlayerIsMan() ? cell.m_woman : cell.m_man;
  if (m_magnifying) {
    auto* to = m_magnifying->Get<eng::Sprite>();
    auto* from = picture ? picture->Get<eng::Sprite>() : nullptr;
    if (to) to->picture = from ? from->picture : nullptr;
    m_magnifying->SetActive(true);
  }
  // The cell's mark is hidden directly because cells are otherwise redrawn only by Open.
  Active(cell.m_new, false);
  // The ledger's count is lowered only when ChangeOld reports a change, and the tab's mark goes
  // only when SubNew then returns true. NewEvidence also refreshes the top bar.
  if (item.ChangeOld()) {
    auto* ledger = GameData::Evidence::Manager::Instance();
    if (ledger && ledger->SubNew() && m_manager) m_manager->NewEvidence(false);
  }
  m_ju.Off();
}

void EvidenceView::failInfo() {
  m_ju.Off();
  SetText(m_text_title, Code("evidence_fail_title"));
  SetText(m_text_title_solatium, "");
  m_scroll.Open(Code("evidence_fail_info"));
  m_select_number = -1;
  Active(m_magnifying, false);
  Totals();
}

void EvidenceView::SpeakJu() {
  // With nothing chosen, as right after the page opens, the lawyer says the general line and no
  // item is consulted.
  if (m_select_number < 0 || m_select_number >= int(m_datas.size()) ||
      !m_datas[m_select_number].m_data) {
    m_ju.Say(Code("evidence_lawyer"));
    return;
  }
  GameData::Evidence::Data& item = *m_datas[m_select_number].m_data;
  std::string text;
  if (item.IsFail()) {
    auto* people = GameData::NPC::Manager::Instance();
    const GameData::NPC::Data* lawyer = people ? people->Find("lawyer") : nullptr;
    // A lost item gets the lawyer's own no-answer line, while the other two cases take their line
    // from the item. A missing lawyer or text gives an empty line, but the bubble still opens.
    text = lawyer ? ManText(lawyer->m_no_answer) : std::string();
  } else if (item.IsRealGet()) {
    text = ManText(item.m_collected);
  } else {
    text = ManText(item.m_notcollected);
  }
  m_ju.Say(text);
  // Free here, and the lawyer's own view then answers free too.
  item.Consult();
}

void EvidenceView::SpeakOff() {
  m_ju.Off();
}

void EvidenceView::Get() {
  if (m_select_number < 0 || m_select_number >= int(m_datas.size())) return;
  DataInfo& cell = m_datas[m_select_number];
  // An item already held is left untouched.
  if (!cell.m_data || cell.m_data->IsGet()) return;
  cell.m_data->GetForDebug();
  // Redraws this cell only; the info panel takes up the change at the next Select.
  cell.Open();
}

// ---- the statement page ----------------------------------------------------------------------

void AffirmationView::Connect(eng::Node& page) {
  m_gameObject = &page;
}

void AffirmationView::On() {
  Active(m_gameObject, true);
  isOpen = true;
}

void AffirmationView::Off() {
  Active(m_gameObject, false);
  isOpen = false;
}

bool AffirmationView::IsShown() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

// ---- the view --------------------------------------------------------------------------------

void Manager::Menu::button::Connect(eng::Node* tab) {
  m_node = tab;
  m_on = tab;
  // The new mark is the tab's first child. It starts hidden and stays so until InitInfo or a
  // NewEvidence or NewAffirmation call sets it.
  m_new = tab ? tab->Child(0) : nullptr;
  Active(m_new, false);
}

void Manager::Menu::button::Current(bool on) {
  // The tab's own picture is its current look; a tab in the back is drawn dimmed.
  if (auto* s = m_on ? m_on->Get<eng::Sprite>() : nullptr)
    s->color = on ? eng::Color{1, 1, 1, 1} : eng::Color{0.72f, 0.68f, 0.7f, 1};
}

void Manager::Connect(eng::Node& view) {
  m_gameObject = &view;
  if (eng::Node* menu = view.Child(1)) {
    m_menu.m_evi.Connect(menu->Child(1));
    m_menu.m_affi.Connect(menu->Child(2));
  }
  // The evidence page gets this manager so that reading an item can clear the tab's mark.
  if (eng::Node* n = view.Child(2)) m_evidence.Connect(*n, *this);
  if (eng::Node* n = view.Child(3)) m_affirmation.Connect(*n);
  // Everything ends closed, whatever the scene was saved with. Off would do the same here, but it
  // may also advance the queue.
  m_evidence.Off();
  m_affirmation.Off();
  Active(m_gameObject, false);
}

void Manager::InitInfo() {
  auto* ledger = GameData::Evidence::Manager::Instance();
  // Each call refreshes the top bar; after the second it reflects both tabs' fresh marks.
  NewEvidence(ledger && ledger->IsNew());
  auto* recollections = GameData::Recollect::Manager::Instance();
  NewAffirmation(recollections && recollections->IsNew());
  if (ledger) ledger->ShowCount();
}

void Manager::On(bool isEvidence) {
  Active(m_gameObject, true);
  if (isEvidence)
    OpenEvidence();
  else
    OpenAffirmation();
}

void Manager::Off() {
  // Read before Hide, which makes IsOpen false. The queue moves on only if the view was really
  // open, so a second close can't finish a step it doesn't belong to.
  bool wasOpen = IsOpen();
  Hide();
  if (wasOpen)
    if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::GameInfo);
}

// Closes the view without telling the queue; Off is the one that does both.
void Manager::Hide() {
  m_affirmation.Off();
  m_evidence.Off();
  Active(m_gameObject, false);
}

// Shows the page but not the view itself, which On activates first. Pressing the tab of the page
// already open runs On again and so clears the selection.
void Manager::OpenEvidence() {
  m_affirmation.Off();
  m_evidence.On();
  m_menu.m_evi.Current(true);
  m_menu.m_affi.Current(false);
}

void Manager::OpenAffirmation() {
  m_evidence.Off();
  m_affirmation.On();
  m_menu.m_evi.Current(false);
  m_menu.m_affi.Current(true);
}

void Manager::NewEvidence(bool on) {
  Active(m_menu.m_evi.m_new, on);
  TopMark();
}

void Manager::NewAffirmation(bool on) {
  Active(m_menu.m_affi.m_new, on);
  TopMark();
}

bool Manager::EvidenceMark() const {
  return Self(m_menu.m_evi.m_new);
}
bool Manager::AffirmationMark() const {
  return Self(m_menu.m_affi.m_new);
}

void Manager::TopMark() {
  // The top bar has one mark for both pages, so it goes out only when neither tab has one. Both
  // setters call here after changing theirs.
  if (auto* top = GameUI::Top::Manager::Instance()) top->NewMark(EvidenceMark() || AffirmationMark());
}

bool Manager::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

std::string Manager::StateJson() const {
  using eng::text::JsonQuote;
  // A hidden view reports null whichever page it last held.
  const char* page = !IsOpen()                 ? "null"
                     : m_evidence.IsOpen()     ? "\"evidence\""
                     : m_affirmation.IsShown() ? "\"statement\""
                                               : "null";
  std::string cells;
  for (const EvidenceView::DataInfo& c : m_evidence.m_datas) {
    // Skipped before the comma is added, so a cell without an item leaves no gap in the JSON.
    if (!c.m_data) continue;
    if (!cells.empty()) cells += ",";
    // From the item's state (what the cell shows at its next opening).
    const char* look = c.m_data->IsFail() ? "lost" : c.m_data->IsRealGet() ? "found" : "none";
    cells += JsonQuote(c.m_data->m_name) + ":{\"look\":\"" + look +
             "\",\"new\":" + Bool(c.m_data->IsNew()) + "}";
  }
  std::string hearts;
  for (const auto& h : m_evidence.m_affection.m_heart) {
    if (!hearts.empty()) hearts += ",";
    // Hearts are read from the nodes, so they tell what the last Totals drew, unlike the cells'
    // looks.
    hearts += std::to_string(h.Look());
  }
  auto text = [](eng::Label* l) { return JsonQuote(l ? l->text : std::string()); };
  const EvidenceView::Ju& ju = m_evidence.m_ju;
  return std::string("{\"shown\":") + Bool(IsOpen()) + ",\"page\":" + page +
         ",\"selected\":" + std::to_string(m_evidence.m_select_number) + ",\"cells\":{" + cells +
         "},\"total\":" + text(m_evidence.m_text_total_solatium) +
         ",\"money\":" + text(m_evidence.m_text_money) + ",\"hearts\":[" + hearts +
         "],\"ju\":{\"shown\":" + Bool(ju.Speaking()) + ",\"hired\":" + Bool(Self(ju.m_active)) +
         ",\"text\":" + JsonQuote(ju.Speaking() ? ju.m_text : std::string()) +
         "},\"marks\":{\"evidence\":" + Bool(EvidenceMark()) +
         ",\"statement\":" + Bool(AffirmationMark()) + "}}";
}

}  // namespace GameUI::GameInfo

// ---- scripts ---------------------------------------------------------------------------------

namespace {
GameUI::GameInfo::Manager* View() {
  GameUI::Manager* v = GameUI::Manager::Instance();
  return v ? &v->m_gameInfo : nullptr;
}
void Play(eng::Node& node, const char* state) {
  // A button without an animator or without that state is simply not animated.
  if (auto* a = node.Get<eng::Animator>(); a && a->HasState(state)) a->Play(state);
}
}  // namespace

void s_ui_gameinfo::OnRelease() {
  Action::Manager* queue = Action::Manager::Instance();
  // While the queue waits, the press is dropped, not kept for later.
  if (!queue || queue->isWait()) return;
  Action::Scene::OpenGameInfo(true);
}
ENG_SCRIPT(s_ui_gameinfo);

void s_ui_gameinfo_close::OnRelease() {
  if (auto* v = View()) v->Off();
}
ENG_SCRIPT(s_ui_gameinfo_close);

void s_ui_gameinfo_button::OnPress() {
  Play(GetNode(), "d");
}
void s_ui_gameinfo_button::OnRelease() {
  Play(GetNode(), "i");
}
ENG_SCRIPT(s_ui_gameinfo_button);

void s_ui_gameinfo_evii::OnPress() {
  // Switches the page inside the open view, so the queue is not involved.
  if (auto* v = View()) v->OpenEvidence();
}
ENG_SCRIPT(s_ui_gameinfo_evii);

void s_ui_gameinfo_affi::OnPress() {
  if (auto* v = View()) v->OpenAffirmation();
}
ENG_SCRIPT(s_ui_gameinfo_affi);

void s_ui_gameinfo_item::OnPress() {
  const std::string& name = GetNode().Name();
  int n = -1;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  // The whole name must be a number: "12" gives 12, while "12a" stops before the end and an empty
  // name fails to parse, so both are ignored. This keeps a node with any other name from selecting
  // a cell.
  if (ec != std::errc() || end != name.data() + name.size()) return;
  if (auto* v = View()) v->SelectEvidence(n);
}
ENG_SCRIPT(s_ui_gameinfo_item);

void s_ui_gameinfo_lawyer::OnPress() {
  if (auto* v = View()) v->m_evidence.SpeakJu();
}
ENG_SCRIPT(s_ui_gameinfo_lawyer);

void s_ui_gameinfo_lawyer_explain::OnPress() {
  if (auto* v = View()) v->m_evidence.SpeakOff();
}
ENG_SCRIPT(s_ui_gameinfo_lawyer_explain);

void s_ui_lawyer_explain_scroll::Update() {
  // The lawyer's bubble and the item's explanation scroll separately, so each has its own script
  // and its own m_scroll.
  if (auto* v = View()) v->m_evidence.m_ju.m_scroll.SetCursor();
}
ENG_SCRIPT(s_ui_lawyer_explain_scroll);

void s_ui_gameinfo_evidence_scroll::Update() {
  if (auto* v = View()) v->m_evidence.m_scroll.SetCursor();
}
ENG_SCRIPT(s_ui_gameinfo_evidence_scroll);

void s_ui_gameinfo_get::OnRelease() {
  if (auto* v = View()) v->m_evidence.Get();
}
ENG_SCRIPT(s_ui_gameinfo_get);
