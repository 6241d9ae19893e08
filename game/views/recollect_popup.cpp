/*
 * Shows one recollection in a popup that rises from the bottom edge, and releases the queue step
 * that waits for it. Connect stores the scene nodes and pairs each recollection with its picture,
 * so it has to run before the rest. Open chooses the picture and texts, then messages the popup's
 * script, which calls Move; the script's Update then drives Step until Finish. Close and Fight
 * both hide the popup and move the queue on, the first with a remembered thought, the second with
 * a conversation. The button scripts at the end reach the popup through its single instance.
 */
#include "game/views/recollect_popup.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step.h"
#include "game/queue/step_queue.h"
#include "game/story/recollect.h"

namespace GameUI {

namespace {

eng::Label* LabelIn(eng::Node* n) {
  return n ? n->Get<eng::Label>() : nullptr;
}
eng::Collider* ColliderOf(eng::Node* n) {
  return n ? n->Get<eng::Collider>() : nullptr;
}
void Active(eng::Node* n, bool on) {
  if (n) n->SetActive(on);
}

// A picture's name as it is matched: "0818" taken out.
std::string PictureKey(std::string name) {
  // The search starts again from the front after each cut, so a "0818" formed by the cut goes too:
  // "08081818" becomes "0818", then an empty string.
  for (size_t at; (at = name.find("0818")) != std::string::npos;) name.erase(at, 4);
  return name;
}

}  // namespace

bool RecollectPopup::Connect(eng::Node& view, std::string* error) {
  auto fail = [&](const std::string& why) {
    eng::Log::Write("[RecollectPopup] " + why);
    if (error) *error = why;
    return false;
  };
  m_gameObject = &view;
  m_panel = view.FindChild("panel");
  if (!m_panel) return fail("the recollection popup (views #16) has no panel");
  m_title = LabelIn(m_panel->FindChild("title"));
  m_text = LabelIn(m_panel->FindChild("text"));
  m_fight = m_panel->FindChild("fight");
  eng::Node* pictures = m_panel->FindChild("pictures");
  if (!m_title || !m_text || !m_fight || !pictures)
    return fail("the recollection popup lacks its title, text, replay button or pictures");
  m_dic.clear();
  for (int i = 0; i < pictures->ChildCount(); ++i) {
    eng::Node* p = pictures->Child(i);
    // Names that give the same key share one entry, and the later picture replaces the earlier one
    // there.
    m_dic[PictureKey(p->Name())].m_picture = p;
    p->SetActive(false);
  }
  auto* recollections = GameData::Recollect::Manager::Instance();
  if (recollections)
    for (GameData::Recollect::Data* d : recollections->m_affirmation) {
      // Pictures are matched by GetKorean, not by the GetText shown in the title; without a call
      // name, m_eng is the key.
      std::string name = d->m_callName ? d->m_callName->GetKorean() : d->m_eng;
      auto it = m_dic.find(PictureKey(name));
      if (it == m_dic.end())
        return fail("no popup picture for the recollection \"" + d->m_eng + "\" (" + name + ")");
      // Open finds its entry by comparing this pointer, so it must be given the manager's own
      // object and not a copy.
      it->second.m_data = d;
    }
  view.SetActive(false);
  return true;
}

bool RecollectPopup::CanReplay(const GameData::Recollect::Data& data) {
  return data.GetCount() > 2 && data.m_talk != nullptr;
}

void RecollectPopup::Open(GameData::Recollect::Data& data, const std::string& text) {
  Active(m_gameObject, true);
  m_current = nullptr;
  // The loop goes through all entries rather than looking one up, so the picture of an earlier
  // opening is switched off as well.
  for (auto& [name, info] : m_dic) {
    bool mine = info.m_data == &data;
    Active(info.m_picture, mine);
    // The pointer stays valid while m_dic is unchanged, since std::map does not move its entries.
    if (mine) m_current = &info;
  }
  if (m_text) m_text->text = text;
  // The count is capped for display only: 2 gives "(2/3)", and 5 gives "(3/3)".
  if (m_title)
    m_title->text = (data.m_callName ? data.m_callName->GetText() : data.m_eng) + " (" +
                    std::to_string(std::min(data.GetCount(), 3)) + "/3)";
  Active(m_fight, CanReplay(data));
  // Sent last because Move measures the title and text through Rise, so both must be filled in by
  // then.
  if (m_gameObject) m_gameObject->SendMessage(s_ui_recollectpopup::kMove);
}

// Sizes are scaled by 0.01. A title 40 high with a text 300 high gives 0.4 + 3 + 0.2 = 3.6, so the
// panel stops at -4.5 + 3.6 = -0.9. Above 500 the text's height no longer counts, and the same
// title gives 5.4.
float RecollectPopup::Rise() const {
  float t = m_title ? m_title->size.y * 0.01f : 0;
  float p = m_text ? m_text->PreferredHeight() : 0;
  if (p > 500) return t + 5;
  return t + p * 0.01f + 0.2f;
}

void RecollectPopup::Move() {
  m_rise = Rise();
  m_risen = 0;
  m_rising = true;
  // The popup's own collider stays off during the rise; Finish turns it on again.
  if (eng::Collider* c = ColliderOf(m_gameObject)) c->SetEnabled(false);
  if (m_panel) {
    eng::Vec3 at = m_panel->Position();
    m_panel->SetPosition({at.x, kStartY, at.z});
  }
}

bool RecollectPopup::Step(float dt) {
  if (!m_rising) return false;
  // The cap keeps a long frame from overshooting. At 2 units a second, a rise of 3.6 takes 1.8
  // seconds.
  m_risen = std::min(m_rise, m_risen + dt * kSpeed);
  if (m_panel) {
    eng::Vec3 at = m_panel->Position();
    m_panel->SetPosition({at.x, kStartY + m_risen, at.z});
  }
  if (m_risen >= m_rise) Finish();
  return m_rising;
}

// Reached from Step at the end of the rise and from EndOrClose in the middle of it, so it sets the
// final position itself.
void RecollectPopup::Finish() {
  m_risen = m_rise;
  if (m_panel) {
    eng::Vec3 at = m_panel->Position();
    m_panel->SetPosition({at.x, kStartY + m_rise, at.z});
  }
  m_rising = false;
  if (eng::Collider* c = ColliderOf(m_gameObject)) c->SetEnabled(true);
}

// Needs m_current to find the picture, so callers clear that pointer only afterwards.
void RecollectPopup::Hide() {
  if (m_current) Active(m_current->m_picture, false);
  Active(m_gameObject, false);
  m_rising = false;
}

void RecollectPopup::Close() {
  // Read before Hide, which makes IsOpen false. A popup that was not open must not move the queue
  // on.
  bool wasOpen = IsOpen();
  Hide();
  m_current = nullptr;
  if (!wasOpen) return;
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::RecollectPopup);
  std::string message;
  // The member is emptied before the thought is passed on, so one message is reminded once.
  message.swap(m_message);
  if (!message.empty()) Action::Scene::Remind(message);
}

void RecollectPopup::Fight() {
  GameData::Recollect::Data* data = m_current ? m_current->m_data : nullptr;
  if (!IsOpen() || !data || !CanReplay(*data)) return;
  // Unlike in Close, the follow-up is requested before the step is released, and the pending
  // thought is dropped below.
  Action::Scene::StartRecollectTalk(*data->m_talk);
  Hide();
  m_current = nullptr;
  m_message.clear();
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::RecollectPopup);
}

void RecollectPopup::Select() {
  if (!IsOpen()) return;
  Close();
  Action::Scene::OpenGameInfo(false);
}

bool RecollectPopup::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

std::string RecollectPopup::StateJson() const {
  using eng::text::JsonQuote;
  bool open = IsOpen();
  std::string key = "null";
  // The key is a bare null unless an open popup has a current recollection; a closed one also
  // reports empty texts and no replay.
  if (open && m_current && m_current->m_data) key = JsonQuote(m_current->m_data->m_eng);
  return std::string("{\"shown\":") + (open ? "true" : "false") + ",\"key\":" + key +
         ",\"title\":" + JsonQuote(open && m_title ? m_title->text : std::string()) +
         ",\"text\":" + JsonQuote(open && m_text ? m_text->text : std::string()) +
         ",\"replay\":" + (open && m_fight && m_fight->ActiveSelf() ? "true" : "false") + "}";
}

}  // namespace GameUI

// ---- scripts ---------------------------------------------------------------------------------

namespace {
GameUI::RecollectPopup* Popup() {
  return GameUI::RecollectPopup::Instance();
}
// The close button and a release on the popup: the rise ends at once, or the popup closes.
void EndOrClose() {
  GameUI::RecollectPopup* p = Popup();
  if (!p) return;
  if (p->IsRising())
    p->Finish();
  else
    p->Close();
}
}  // namespace

void s_ui_recollectpopup::Describe(eng::ScriptDesc<s_ui_recollectpopup>& d) {
  d.message(kMove, &s_ui_recollectpopup::Move);
}
ENG_SCRIPT(s_ui_recollectpopup);
ENG_SCRIPT(s_ui_recollectpopup_close);
ENG_SCRIPT(s_ui_recollectpopup_fight);
ENG_SCRIPT(s_ui_recollectpopup_select);

void s_ui_recollectpopup::Move() {
  if (GameUI::RecollectPopup* p = Popup()) p->Move();
}

void s_ui_recollectpopup::Update() {
  GameUI::RecollectPopup* p = Popup();
  if (!p || !p->IsRising()) return;
  p->Step(eng::Engine::HasCurrent() ? eng::Engine::Current().GetTime().dt : 0);
}

void s_ui_recollectpopup::OnRelease() {
  EndOrClose();
}
void s_ui_recollectpopup_close::OnRelease() {
  EndOrClose();
}
void s_ui_recollectpopup_fight::OnRelease() {
  if (GameUI::RecollectPopup* p = Popup()) p->Fight();
}
void s_ui_recollectpopup_select::OnRelease() {
  if (GameUI::RecollectPopup* p = Popup()) p->Select();
}
