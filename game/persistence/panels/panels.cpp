/*
 * Drives the two slot panels from a button press to a slot record and back. Connecting caches
 * pointers to each row's labels and collider. Opening copies the slot manager's rows into them and
 * sets which colliders take presses, and the choose handlers check those same colliders before
 * acting. A used slot in the save panel first goes through the overwrite question, which holds the
 * slot number until yes or no. Closing a panel hides it and moves the step queue on, so a failed
 * save or load leaves both the panel and its step waiting.
 */
#include "game/persistence/panels/panels.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/content/manager.h"
#include "game/persistence/json_text.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"

namespace Save {
namespace {

// Slot 0, which the save panel keeps shut; the hand slots are 1 to 3.
constexpr int kAuto = 0;

std::string CodeText(std::string_view key, const std::vector<eng::text::FormatArg>& args) {
  if (!TextData::Manager::HasInstance()) return {};
  return TextData::Manager::Instance().Code(key, args);
}

// A null result is passed on; SetText and TextOf both accept it, so a row lacking a label still
// works.
eng::Label* LabelAt(eng::Node& row, int index) {
  eng::Node* n = row.Child(index);
  return n ? n->Get<eng::Label>() : nullptr;
}

void SetText(eng::Label* label, const std::string& text) {
  if (label) label->text = text;
}

std::string TextOf(const eng::Label* label) {
  return label ? label->text : std::string();
}

// Compares the node's own flag, not its visibility, so a child can be set while the panel around
// it is hidden.
void SetActive(eng::Node* node, bool active) {
  if (node && node->ActiveSelf() != active) node->SetActive(active);
}

void Release(std::string_view kind) {
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(kind);
}

// A row named "2" gives 2; a name that is no number gives -1, which CanChoose refuses.
int SlotOf(const eng::Node& row) {
  return eng::text::ParseInt(row.Name()).value_or(-1);
}

}  // namespace

// --- one panel --------------------------------------------------------------------------------

bool UI::Connect(eng::Node& trans, bool firstSave) {
  m_gameObject = &trans;
  m_isSave = firstSave;
  eng::Node* first = trans.FindChild("0");
  if (!first) return false;
  const eng::Vec3 at = first->LocalPosition();
  float y = at.y;
  for (int i = 0; i < int(m_list.size()); ++i) {
    eng::Node* row = first;
    if (i > 0) {
      // With the template at y = 2.0 the rows land at 1.05, 0.12 and -0.81. The step is taken even
      // for a row that already exists, so a later copy still gets its own place.
      y -= i == 1 ? kFirstGap : kGap;
      const std::string name = std::to_string(i);
      row = trans.FindChild(name);  // connected before: the copies are there already
      if (!row) {
        eng::Scene* scene = trans.GetScene();
        if (!scene) return false;
        row = scene->Instantiate(*first, &trans);
        // SlotOf reads the slot from this name and a repeated Connect finds the row by it, so it
        // must stay the plain index.
        row->SetName(name);
        row->SetLocalPosition({at.x, y, at.z});
      }
    }
    Elem& e = m_list[size_t(i)];
    e.m_row = row;
    e.m_name = LabelAt(*row, 0);
    e.m_day = LabelAt(*row, 1);
    e.m_date = LabelAt(*row, 2);
    e.m_evidence = LabelAt(*row, 3);
    e.m_empty = row->Child(4);
    e.m_shut = row->Child(5);
    e.m_col = row->Get<eng::Collider>();
  }
  m_message = trans.FindChild("message");
  if (m_isSave) {
    m_overwrite = trans.FindChild("overwrite");
    m_overwrite_text = m_overwrite ? LabelAt(*m_overwrite, 0) : nullptr;
    // The automatic slot is written by the night only.
    if (m_list[kAuto].m_col) m_list[kAuto].m_col->SetEnabled(false);
  }
  SetActive(m_gameObject, false);
  return true;
}

void UI::Open() {
  if (!m_gameObject) return;
  SetActive(m_overwrite, false);
  ShowMessage(false);
  SetActive(m_gameObject, true);
  Manager* save = Manager::Instance();
  if (!save) return;
  const auto rows = save->Rows();
  for (int i = 0; i < int(m_list.size()); ++i) {
    // Rows() must give an entry for each of the panel's four rows.
    const SlotRow& row = rows[size_t(i)];
    Elem& e = m_list[size_t(i)];
    e.m_title = row.title;
    SetText(e.m_name, row.title);
    SetText(e.m_day, row.dayText);
    SetText(e.m_date, row.dateText);
    SetText(e.m_evidence, row.evidenceText);
    SetActive(e.m_empty, row.empty);
    const bool shut = m_isSave && i == kAuto;
    SetActive(e.m_shut, shut);
    // Saving takes any row but the automatic one, used or not; loading takes any row with a
    // record. So a filled slot 0 can be loaded but not saved into, and an empty slot 2 the
    // reverse.
    if (e.m_col) e.m_col->SetEnabled(m_isSave ? !shut : !row.empty);
  }
}

void UI::Hide() {
  SetActive(m_overwrite, false);
  SetActive(m_gameObject, false);
}

// A hidden ancestor counts as closed too.
bool UI::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

void UI::ShowMessage(bool show) {
  SetActive(m_message, show);
}

bool UI::MessageShown() const {
  return m_message && m_message->ActiveSelf();
}

// The collider's flag, set by Open, is the only record of whether a row is choosable; a row
// without a collider never is.
bool UI::CanChoose(int number) const {
  if (number < 0 || number >= int(m_list.size())) return false;
  const eng::Collider* col = m_list[size_t(number)].m_col;
  return col && col->Enabled();
}

// Reads the labels and nodes rather than the slot records, so it tells what the panel holds on
// screen.
std::string UI::StateJson() const {
  std::string out = std::string("{\"open\":") + (IsOpen() ? "true" : "false") +
                    ",\"message\":" + (MessageShown() ? "true" : "false") + ",\"rows\":[";
  for (int i = 0; i < int(m_list.size()); ++i) {
    const Elem& e = m_list[size_t(i)];
    if (i) out += ",";
    out += "{\"slot\":" + std::to_string(i) + ",\"title\":" + JsonString(TextOf(e.m_name)) +
           ",\"day\":" + JsonString(TextOf(e.m_day)) + ",\"date\":" + JsonString(TextOf(e.m_date)) +
           ",\"evidence\":" + JsonString(TextOf(e.m_evidence)) +
           ",\"empty\":" + (e.m_empty && e.m_empty->ActiveSelf() ? "true" : "false") +
           ",\"enabled\":" + (CanChoose(i) ? "true" : "false") + "}";
  }
  return out + "]}";
}

// --- both panels ------------------------------------------------------------------------------

Panels::~Panels() {
  // The published callback captures this object and must not outlive it. The pointer is compared
  // with the current scene before use, because the scene published to may already be gone.
  if (m_published && eng::Engine::HasCurrent() && &eng::Engine::Current().GetScene() == m_published)
    m_published->Unpublish("panels");
}

bool Panels::ConnectUI(eng::Node& trans) {
  eng::Node* load = trans.Child(0);
  eng::Node* save = trans.Child(1);
  return load && save && m_ui_load.Connect(*load, false) && m_ui_save.Connect(*save, true);
}

void Panels::Publish(eng::Scene& scene) {
  m_published = &scene;
  scene.Publish("panels", [this] { return StateJson(); });
}

void Panels::OpenLoadUI() {
  m_ui_load.Open();
}

void Panels::OpenSaveUI() {
  m_overwrite_number = -1;
  m_ui_save.Open();
}

void Panels::CloseLoadUI() {
  // Hidden first, so whatever the queue starts next finds the panel closed.
  m_ui_load.Hide();
  Release(Action::Kind::LoadUI);
}

void Panels::CloseSaveUI() {
  m_overwrite_number = -1;
  m_ui_save.Hide();
  Release(Action::Kind::SaveUI);
}

void Panels::ChooseLoad(int number) {
  Manager* save = Manager::Instance();
  // The collider reflects the slots as they were when the panel opened; IsSaved asks about the
  // slot now.
  if (!save || !m_ui_load.CanChoose(number) || !save->IsSaved(number)) return;
  // A record the game cannot take back leaves everything as it was, and says so.
  if (!save->Load(number)) {
    m_ui_load.ShowMessage(true);
    return;
  }
  CloseLoadUI();
  // Runs after the panel is hidden and its step released; with no hook set, the choice is only
  // logged.
  if (auto& chosen = Hooks::Get().loadChosen)
    chosen(number);
  else
    eng::Log::Write("[Save] slot " + std::to_string(number) +
                    " chosen for loading: the loading page is not in the game yet");
}

void Panels::ChooseSave(int number) {
  Manager* save = Manager::Instance();
  // The automatic slot is refused by number as well as by its disabled collider.
  if (!save || number == kAuto || !m_ui_save.CanChoose(number)) return;
  if (save->IsSaved(number))
    OpenOverwrite(number);
  else
    SaveAndClose(number);
}

void Panels::OpenOverwrite(int number) {
  // A panel without the question node saves at once, without asking.
  if (!m_ui_save.m_overwrite) return SaveAndClose(number);
  m_overwrite_number = number;
  SetText(m_ui_save.m_overwrite_text, CodeText("save_overwrite", {(long long)number}));
  SetActive(m_ui_save.m_overwrite, true);
}

void Panels::Overwrite() {
  // Copied before CloseOverwrite resets the member to -1; read afterwards, it would never name a
  // slot and nothing would be saved.
  const int number = m_overwrite_number;
  CloseOverwrite();
  // With no question pending the number is -1, so a stray yes saves nothing.
  if (number > kAuto) SaveAndClose(number);
}

void Panels::CloseOverwrite() {
  m_overwrite_number = -1;
  SetActive(m_ui_save.m_overwrite, false);
}

bool Panels::OverwriteShown() const {
  return m_ui_save.m_overwrite && m_ui_save.m_overwrite->ActiveSelf();
}

void Panels::SaveAndClose(int number) {
  Manager* save = Manager::Instance();
  if (!save || !save->Save(number)) {
    m_ui_save.ShowMessage(true);  // the slot keeps what it had; the player may try another
    return;
  }
  CloseSaveUI();
}

std::string Panels::StateJson() const {
  std::string save = m_ui_save.StateJson();
  // Relies on the text ending in the object's own brace: "...]}" becomes "...],"overwrite":2}", or
  // null while no question is shown.
  save.pop_back();  // the question's slot joins the save panel's object
  save += ",\"overwrite\":" +
          (OverwriteShown() ? std::to_string(m_overwrite_number) : std::string("null")) + "}";
  return "{\"load\":" + m_ui_load.StateJson() + ",\"save\":" + save + "}";
}

bool WirePanels(eng::Node& root) {
  eng::Node* trans = root.FindPath("MainGame/saveslots");
  if (!trans) {
    eng::Log::Write("[Save] the scene has no node MainGame/saveslots");
    return false;
  }
  Panels& panels = Panels::CreateInstance();
  if (!panels.ConnectUI(*trans)) {
    eng::Log::Write("[Save] the slot panels lack their rows: " + trans->Path());
    return false;
  }
  if (eng::Scene* scene = root.GetScene()) panels.Publish(*scene);
  return true;
}

}  // namespace Save

namespace {

Save::Panels* ThePanels() {
  return Save::Panels::Instance();
}

}  // namespace

// The script sits on the row node itself, so a copied row needs only its name to act on its own
// slot.
void s_save_load_slot::OnRelease() {
  if (Save::Panels* p = ThePanels()) p->ChooseLoad(Save::SlotOf(GetNode()));
}

void s_save_save_slot::OnRelease() {
  if (Save::Panels* p = ThePanels()) p->ChooseSave(Save::SlotOf(GetNode()));
}

void s_save_load_close::OnRelease() {
  if (Save::Panels* p = ThePanels()) p->CloseLoadUI();
}

void s_save_save_close::OnRelease() {
  if (Save::Panels* p = ThePanels()) p->CloseSaveUI();
}

void s_save_save_overwrite_yes::OnRelease() {
  if (Save::Panels* p = ThePanels()) p->Overwrite();
}

// The save panel stays open, so another slot can be chosen.
void s_save_save_overwrite_no::OnRelease() {
  if (Save::Panels* p = ThePanels()) p->CloseOverwrite();
}

ENG_SCRIPT(s_save_load_slot);
ENG_SCRIPT(s_save_save_slot);
ENG_SCRIPT(s_save_load_close);
ENG_SCRIPT(s_save_save_close);
ENG_SCRIPT(s_save_save_overwrite_yes);
ENG_SCRIPT(s_save_save_overwrite_no);
