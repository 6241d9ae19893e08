/*
 * Runs the fight view from its opening effect through typed lines and choices to its end, with
 * coroutines for the timing and queue steps for the order. OpenFight starts a timer that leads to
 * CheckVoodoo, which either offers the doll or calls Start to run the fight's script. Lines arrive
 * through Talk and choices through SeletOn; Typing releases the line's step and Pick the choice's.
 * The scripts reach the shared Main through View. Their routines are started by messages, so a
 * node must be active before it is sent one.
 */
#include "game/views/fight.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/investigation/fight.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/touch/touch.h"
#include "game/views/top_bar.h"
#include "game/views/view_manager.h"

namespace GameUI::Fight {

namespace {

using Fights = GameData::Fight::Manager;

// Zero without a running engine, so fades and flights stand still.
float FrameTime() {
  return eng::Engine::HasCurrent() ? eng::Engine::Current().GetTime().dt : 0;
}

Main* View() {
  GameUI::Manager* views = GameUI::Manager::Instance();
  return views ? &views->m_fight : nullptr;
}

void Release(std::string_view step) {
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(step);
}

// Without a player the answer is man.
bool PlayerIsMan() {
  Player::Manager* p = Player::Manager::Instance();
  return !p || p->isMan;
}

bool Midnight() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  return flow && flow->IsMidnight();
}

void Active(eng::Node* n, bool on) {
  if (n) n->SetActive(on);
}

bool Shown(const eng::Node* n) {
  return n && n->ActiveInHierarchy();
}

eng::Label* LabelOn(eng::Node* n) {
  return n ? n->Get<eng::Label>() : nullptr;
}

// The held item, won when still open.
void WinItem(GameData::Evidence::Data* item) {
  // An item whose state has already been decided is left as it is, so it cannot be won twice.
  if (item && item->m_state == GameData::Evidence::Data::state::none) item->Get(true);
}

// The fight's touchable put away (an evidence object then shows its mark or hides) and the
// fight's currents cleared.
void ClearCurrents() {
  Fights* fights = Fights::Instance();
  if (!fights) return;
  fights->m_current_evidence = nullptr;
  if (Touch::Data* touch = fights->m_current_touch) touch->Show(false);
  fights->m_current_touch = nullptr;
  fights->m_current_fight = nullptr;
}

// How close the flying icon must come to the panel's middle.
constexpr float kIconNear = 0.1f;
// The icon moves this fraction of the way per second (clamped to the whole way in one frame).
constexpr float kIconSpeed = 3;
// The doll shows this long before the question.
constexpr float kDollWait = 0.5f;
// The opening effect shows this long.
constexpr float kOpening = 1;
// A typed line stays this long; a press once it is typed ends the wait at the next frame.
constexpr float kHold = 1;
// Both words show together this long between the single ones.
constexpr float kBoth = 0.1f;
// An affection mark fades at this rate per second and rises half as fast.
constexpr float kMarkFade = 1.2f;

}  // namespace

// --- Face ------------------------------------------------------------------------------------

void Face::Connect(eng::Node* node) {
  m_gameObject = node;
  m_anim = node ? node->Get<eng::Animator>() : nullptr;
}
// Ignored while the face is off, so a face has to be turned on before its expression is set.
void Face::PlayAnim(const std::string& name) {
  if (!IsOn() || !m_anim || !m_anim->HasState(name)) return;
  m_anim->Play(name);
}
void Face::On() {
  Active(m_gameObject, true);
}
void Face::Off() {
  Active(m_gameObject, false);
}
bool Face::IsOn() const {
  return m_gameObject && m_gameObject->ActiveSelf();
}

// --- TalkText --------------------------------------------------------------------------------

void TalkText::Connect(eng::Node* node) {
  m_gameObject = node;
  m_text = LabelOn(node ? node->Child(0) : nullptr);
  m_left = node ? node->FindChild("left") : nullptr;
  m_mid = node ? node->FindChild("mid") : nullptr;
  m_right = node ? node->FindChild("right") : nullptr;
  // The label's original width is kept as the limit for a line, because fit() overwrites size.x
  // for each new text.
  if (m_text) m_text_width = m_text->size.x;
}
// A box in pieces (ends, a middle stretched between them) is sized to its line: as wide as the
// line laid out whole, between its least and its widest, standing on its right end (the line
// node's origin, where the tail leaves for the speaker) and growing to the left.
void TalkText::fit() {
  if (!m_text || !m_left || !m_mid || !m_right) return;
  const auto* end = m_left->Get<eng::Sprite>();
  const float cap = end && end->picture ? end->picture->size.x : 0;
  const float widest = m_text_width * 0.01f;
  const float line = std::min(m_text->PreferredWidth() * 0.01f, widest);
  // std::clamp needs its lower bound not above the upper one, so kLineLeast must not exceed the
  // widest line plus its padding.
  const float width = std::clamp(line + 2 * kLinePad, kLineLeast, widest + 2 * kLinePad);
  // A line that measures 150 gets 154, but a long one stops at the original width and wraps there.
  m_text->size.x = std::min(line * 100 + 4, m_text_width);  // a hair over, so it never wraps
  auto at = [](eng::Node* n, float x) {
    eng::Vec3 p = n->LocalPosition();
    n->SetLocalPosition({x, p.y, p.z});
  };
  // Everything is placed leftwards from x 0. With a width of 2 and ends 0.4 wide, the label is
  // centred at -1, the right end at -0.2 and the left end at -1.8. The middle is 1.24 wide around
  // -1, so it reaches 0.02 under each end.
  at(m_gameObject->Child(0), -width * 0.5f);
  at(m_right, -cap * 0.5f);
  at(m_left, -width + cap * 0.5f);
  // The middle reaches a little under both ends, so no seam shows where they meet.
  const float middle = width - 2 * cap + 0.04f;
  at(m_mid, -width * 0.5f);
  if (auto* s = m_mid->Get<eng::Sprite>(); s && s->picture)
    s->drawn = {std::max(middle, 0.04f), s->picture->size.y};
}
int TalkText::Length() const {
  // Counted in UTF-16 units, not bytes: a Hangul syllable is three bytes in UTF-8 but one step of
  // the typing.
  return static_cast<int>(eng::text::U16Length(m_spare));
}
void TalkText::show(int n) {
  if (!m_text) return;
  // Laid out whole from the first character, so its lines never move while it types.
  m_text->text = m_spare;
  m_text->reveal = std::clamp(n, 0, Length());
}
void TalkText::Init(const std::string& talk) {
  Active(m_gameObject, true);
  m_spare = talk;
  count = 0;
  if (m_text) {
    // The whole text goes in before fit(), which measures it to size the box; show(0) then hides
    // the characters.
    m_text->text = talk;
    fit();
  }
  show(0);
}
// One character more each call: a line of n characters is whole after n calls.
bool TalkText::Speech() {
  if (count >= Length()) return false;
  ++count;
  show(count);
  return true;
}
// The counter moves with the text, so IsAllShown turns true and a later Speech changes nothing.
void TalkText::AllSpeech() {
  count = Length();
  show(count);
}
bool TalkText::IsAllShown() const {
  return count >= Length();
}
void TalkText::Off() {
  Active(m_gameObject, false);
}
bool TalkText::IsOn() const {
  return m_gameObject && m_gameObject->ActiveSelf();
}

// --- Side ------------------------------------------------------------------------------------

void Side::Connect(eng::Node* node) {
  m_man.Connect(node ? node->Child(0) : nullptr);
  m_woman.Connect(node ? node->Child(1) : nullptr);
  m_text.Connect(node ? node->Child(2) : nullptr);
}
// m_select points at a member of this same Side, so a copied Side would still point at the
// original's face.
void Side::Man(bool isMan) {
  m_select = isMan ? &m_man : &m_woman;
  (isMan ? m_woman : m_man).Off();
  // On comes before FaceState, because PlayAnim ignores a face that is off.
  m_select->On();
  m_text.Off();
  FaceState(0);
}
void Side::FaceState(int n) {
  // Expressions 1 and 2 are kept and any other number becomes 0, so 3 plays the state "0".
  m_face = n == 1 || n == 2 ? n : 0;
  if (m_select) m_select->PlayAnim(std::to_string(m_face));
}

// --- Think -----------------------------------------------------------------------------------

void Think::Connect(eng::Node* node) {
  m_gameObject = node;
  // Emptied first, so connecting again does not add the labels twice. Children without a label are
  // skipped, so an index here counts labels, not children.
  m_text.clear();
  if (!node) return;
  for (int i = 0; i < node->ChildCount(); ++i)
    if (eng::Label* l = LabelOn(node->Child(i))) m_text.push_back(l);
}
void Think::Init(const std::string& a) {
  if (!m_text.empty()) m_text[0]->text = a;
}
// With fewer than two labels neither word is written.
void Think::Init(const std::string& a, const std::string& b) {
  if (m_text.size() >= 2) {
    m_text[0]->text = a;
    m_text[1]->text = b;
  }
}
void Think::On() {
  Active(m_gameObject, true);
}
void Think::Off() {
  Active(m_gameObject, false);
}
bool Think::IsOn() const {
  return m_gameObject && m_gameObject->ActiveSelf();
}

// --- Voodoo ----------------------------------------------------------------------------------

void Voodoo::Connect(eng::Node* node) {
  m_gameObject = node;
  m_icon = node ? node->Child(0) : nullptr;
  m_doll = node ? node->Child(1) : nullptr;
  m_doll_anim = m_doll ? m_doll->Get<eng::Animator>() : nullptr;
  m_quest = node ? node->Child(2) : nullptr;
}
// `slot` is a world position, of which x and y are used; the icon keeps its depth. Doll and
// question are hidden first because an earlier use may have left them active. The icon is
// activated before its message, since an inactive node would not receive it.
void Voodoo::Open(eng::Vec3 slot) {
  Active(m_gameObject, true);
  m_burning = false;
  Active(m_doll, false);
  Active(m_quest, false);
  if (m_icon) {
    m_icon->SetPosition({slot.x, slot.y, m_icon->Position().z});
    m_icon->SetActive(true);
    m_icon->SendMessage(s_ui_fight_voodoo_icon::kMove);
  }
}
void Voodoo::Open_Doll() {
  if (auto* s = m_icon ? m_icon->Get<eng::Sprite>() : nullptr) s->SetEnabled(false);
  Active(m_doll, true);
  if (m_doll_anim && m_doll_anim->HasState("idle")) m_doll_anim->Play("idle");
}
void Voodoo::Open_Select() {
  Active(m_quest, true);
}
void Voodoo::Close() {
  m_burning = false;
  Active(m_gameObject, false);
}
// Hiding the question and setting m_burning keep a second answer out. The panel stays open for the
// animation until the doll's close message arrives.
void Voodoo::Burn_Doll() {
  Active(m_quest, false);
  m_burning = true;
  if (m_doll_anim && m_doll_anim->HasState("burn")) m_doll_anim->Play("burn");
  if (auto& burn = GameData::Fight::Hooks::Get().burnDoll) burn();
}
bool Voodoo::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveSelf();
}
// Later stages are tested first: the doll is still showing during the question and the burning, so
// testing it earlier would hide both.
const char* Voodoo::State() const {
  if (!IsOpen()) return "closed";
  if (m_burning) return "burn";
  if (Shown(m_quest)) return "question";
  if (Shown(m_doll)) return "doll";
  return "icon";
}

// --- Affection -------------------------------------------------------------------------------

void Affection::Connect(eng::Node* node) {
  m_up = node ? node->Child(0) : nullptr;
  m_down = node ? node->Child(1) : nullptr;
}
// The other mark is put away first, so one shows at a time. The node is activated before the
// message, because enabling it stops the animation and the message starts it.
void Affection::Up() {
  Active(m_down, false);
  if (!m_up) return;
  m_up->SetActive(true);
  m_up->SendMessage(s_ui_fight_affection::kAnim);
}
void Affection::Down() {
  Active(m_up, false);
  if (!m_down) return;
  m_down->SetActive(true);
  m_down->SendMessage(s_ui_fight_affection::kAnim);
}
void Affection::Hide() {
  Active(m_up, false);
  Active(m_down, false);
}
const char* Affection::Shown() const {
  if (m_up && m_up->ActiveSelf()) return "up";
  if (m_down && m_down->ActiveSelf()) return "down";
  return "";
}

// --- Main ------------------------------------------------------------------------------------

bool Main::Connect(eng::Node& view, std::string* error) {
  // Logs the reason, hands it to the caller if asked for, and returns false so that a check can
  // return its result directly.
  auto fail = [&](const std::string& what) {
    std::string text = "the fight view " + view.Name() + ": " + what;
    eng::Log::Write("[Fight] " + text);
    if (error) *error = text;
    return false;
  };
  m_gameObject = &view;
  m_area = view.Get<eng::Collider>();
  m_effect = view.Child(1);
  m_contents = view.Child(2);
  eng::Node* voodoo = view.Child(3);
  eng::Node* marks = view.Child(4);
  if (!m_area) return fail("needs a touch area on its root");
  if (!view.Child(0) || !m_effect || !m_contents || !voodoo || !marks)
    return fail("needs a backdrop, the opening effect, the contents, the voodoo panel and the marks");
  eng::Node* front = m_contents->Child(0);
  eng::Node* back = m_contents->Child(1);
  m_select = m_contents->Child(2);
  // The child count is tested before Child(2) is used, and the label is required because the lines
  // are typed into it.
  for (eng::Node* side : {front, back})
    if (!side || side->ChildCount() < 3 || !LabelOn(side->Child(2)->Child(0)))
      return fail("each side needs a man, a woman and a line box with its label");
  if (!m_select || m_select->ChildCount() < 3)
    return fail("the choice panel needs three bubbles");
  m_front.Connect(front);
  m_back.Connect(back);
  for (int i = 0; i < 3; ++i) m_think[i].Connect(m_select->Child(i));
  // StateJson reads the first label of bubbles 0 and 2 without asking whether there is one, so it
  // relies on this check.
  if (m_think[0].m_text.empty() || m_think[1].m_text.size() < 2 || m_think[2].m_text.empty())
    return fail("the bubbles need their word labels (one, two, one)");
  if (voodoo->ChildCount() < 3 || !voodoo->Child(1)->Get<eng::Animator>())
    return fail("the voodoo panel needs the icon, the animated doll and the question");
  if (marks->ChildCount() < 2) return fail("the marks need the up and the down mark");
  m_voodoo.Connect(voodoo);
  m_affection.Connect(marks);
  return true;
}

// Resets what an earlier fight may have left: the voodoo panel, marks, bubbles and last line. The
// message goes last, when the view is active, and starts the wait that leads to CheckVoodoo.
void Main::OpenFight() {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  Active(m_effect, true);
  Active(m_contents, false);
  // A fight at midnight happens in the bedroom.
  if (eng::Node* backdrop = m_gameObject->Child(0)) Active(backdrop->Child(0), Midnight());
  m_voodoo.Close();
  bool isMan = PlayerIsMan();
  // The player stands at the back and the partner in front with the opposite sex: a male player
  // gives a man behind and a woman in front.
  m_back.Man(isMan);
  m_front.Man(!isMan);
  if (Sound::Bgm* music = Sound::Music()) music->Fight();
  m_affection.Hide();
  SelectOff();
  m_talking = nullptr;
  m_lineSide.clear();
  m_lineText.clear();
  m_gameObject->SendMessage(s_ui_fight::kNext);
}

// Without a held doll, or without a hook to ask, the fight starts at once. Otherwise the
// StartFight step stays unreleased until the question is answered.
void Main::CheckVoodoo() {
  auto& held = GameData::Fight::Hooks::Get().dollHeld;
  if (!held || !held()) {
    Start();
    return;
  }
  Active(m_effect, false);
  // Used when there is no top bar to give the doll's real place.
  eng::Vec3 slot{0, 3.95f, 0};
  if (GameUI::Top::Manager* top = GameUI::Top::Manager::Instance())
    slot = top->m_item.m_voodoodoll.GetPos();
  m_voodoo.Open(slot);
}

void Main::Start() {
  Active(m_effect, false);
  Active(m_contents, true);
  SelectOff();
  if (Player::Manager* p = Player::Manager::Instance()) p->m_situation.Fight();
  Fights* fights = Fights::Instance();
  if (GameData::Fight::Data* script = fights ? fights->m_current_fight : nullptr) {
    // Init comes before NextExecute, so the script is prepared before its first action is asked
    // for. Without a script the step is still released below, so the queue is not left waiting.
    script->Init();
    script->NextExecute();
  }
  Release(Action::Kind::StartFight);
}

void Main::Talk(const std::string& text, bool isPlayer) {
  if (!m_gameObject) return;
  Side& side = isPlayer ? m_back : m_front;
  (isPlayer ? m_front : m_back).m_text.Off();
  side.m_text.Init(text);
  // Set before the message, because Typing picks up its line from m_talking as it starts.
  m_talking = &side.m_text;
  m_talkingPlayer = isPlayer;
  m_lineSide = isPlayer ? "player" : "partner";
  m_lineText = text;
  m_gameObject->SendMessage(s_ui_fight::kTalk, eng::Arg{text});
}

// `action` is kept by pointer and read by the bubbles' routine and by the pick, so it must outlive
// the choice. Bubble 0 shows the first answer, 2 the second and 1 both.
void Main::SeletOn(GameData::Fight::PartnerTalk& action) {
  if (!m_select) return;
  m_action = &action;
  m_picked = false;
  m_select->SetActive(true);
  std::string a = action.m_a.GetShot(), b = action.m_b.GetShot();
  m_think[0].Init(a);
  m_think[1].Init(a, b);
  m_think[2].Init(b);
  // -1 matches no bubble, so all three are hidden until the routine shows its first.
  ShowBubble(-1);
  m_select->SendMessage(s_ui_fight_select::kNext);
}

void Main::ShowBubble(int bubble) {
  m_bubble = bubble;
  for (int i = 0; i < 3; ++i) i == bubble ? m_think[i].On() : m_think[i].Off();
}

bool Main::Pick(bool right) {
  // One pick per choice: the release comes first and `Next` does not ask whether the step still
  // waits, so a second press in the same tick or after the panel closed must not count.
  if (m_picked || !m_action || !Shown(m_select)) return false;
  Action::Manager* queue = Action::Manager::Instance();
  const Action::iData* step = queue ? queue->Current() : nullptr;
  if (!step || !step->isWait || !queue->CheckCurrent(Action::Kind::FightSelect)) return false;
  // The step is released before the answer is carried out, since carrying it out asks the script
  // for its next action. If the queue refuses, nothing is picked and the choice stays open.
  if (!queue->Next(Action::Kind::FightSelect)) return false;
  m_picked = true;
  right ? SelectRight() : SelectLeft();
  // Runs after the script's NextExecute, so a following choice has to be opened by a later step;
  // one opened inside that call would be hidden here.
  SelectOff();
  if (Sound::Effect* e = Sound::Effects()) e->FightSelect();
  return true;
}

// Right stands for the first answer, m_a. Its effect is carried out before its affection value is
// read, and the script moves on last. The face that changes is the partner's, in front.
void Main::SelectRight() {
  if (!m_action) return;
  GameData::Fight::PartnerTalk::Select& s = m_action->m_a;
  s.Do();
  m_front.FaceState(s.m_select_face);
  affection(s.Affection());
  if (GameData::Fight::Data* script = m_action->m_manager) script->NextExecute();
}

// The same course for the second answer, m_b.
void Main::SelectLeft() {
  if (!m_action) return;
  GameData::Fight::PartnerTalk::Select& s = m_action->m_b;
  s.Do();
  m_front.FaceState(s.m_select_face);
  affection(s.Affection());
  if (GameData::Fight::Data* script = m_action->m_manager) script->NextExecute();
}

void Main::SelectOff() {
  for (Think& t : m_think) t.Off();
  m_bubble = -1;
  Active(m_select, false);
}

// The sign alone decides: +1 and +5 raise the same mark, and 0 leaves the marks as they are.
void Main::affection(int v) {
  if (v > 0) m_affection.Up();
  if (v < 0) m_affection.Down();
}

// Deactivating the root also ends the routines running below it, so no typed line or alternating
// bubble outlives the fight.
void Main::End() {
  SelectOff();
  m_talking = nullptr;
  Active(m_gameObject, false);
  if (Sound::Bgm* music = Sound::Music()) music->Before();
}

// The way out once the doll has burned. Start has not run in this case, so the StartFight step is
// still waiting and is released here.
void Main::EndFightBeforeStart() {
  End();
  Release(Action::Kind::StartFight);
  ClearCurrents();
}

void Main::Burn() {
  // Accepted while the question is visible. Burn_Doll hides it, so a second release does nothing.
  if (!m_voodoo.IsOpen() || m_voodoo.m_burning || !Shown(m_voodoo.m_quest)) return;
  m_voodoo.Burn_Doll();
  // At midnight the fight manager's End is called and the partner's remark is left out; at other
  // times the partner speaks in a bubble.
  if (Midnight()) {
    if (Fights* fights = Fights::Instance()) fights->End();
  } else if (Partner::Manager* partner = Partner::Manager::Instance()) {
    Action::Scene::BubbleTalkNpc(partner->m_talk.GetVoodooBurn(), partner->BubblePos());
  }
  if (Player::Manager* p = Player::Manager::Instance())
    if (const TextData::Translate* t = p->m_selfThink.m_voodoo)
      Action::Scene::Think(t->GetText(p->isMan));
  // The item is won now, because ClearCurrents sets m_current_evidence to null when the burning
  // ends.
  if (Fights* fights = Fights::Instance()) WinItem(fights->m_current_evidence);
}

// Refusing to burn the doll leads into the normal fight, with the same guard as Burn.
void Main::Nothing() {
  if (!m_voodoo.IsOpen() || m_voodoo.m_burning || !Shown(m_voodoo.m_quest)) return;
  m_voodoo.Close();
  Start();
}

bool Main::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveSelf();
}

std::string Main::StateJson() const {
  using eng::text::JsonQuote;
  Fights* fights = Fights::Instance();
  GameData::Fight::Data* script = fights ? fights->m_current_fight : nullptr;
  Action::Manager* queue = Action::Manager::Instance();
  bool closing = queue && queue->CheckCurrent(Action::Kind::EndFight);
  const char* phase = "none";
  // The first match decides, so the voodoo panel outranks the opening, and the choice outranks a
  // line. "closing" is reported when the view is already hidden but the EndFight step is still
  // current.
  if (IsOpen()) {
    if (m_voodoo.IsOpen()) phase = "voodoo";
    else if (Shown(m_effect)) phase = "opening";
    else if (Shown(m_select)) phase = "choice";
    else if (m_talking && queue && queue->CheckCurrent(Action::Kind::FightTalk)) phase = "talk";
    else phase = "idle";
  } else if (closing) {
    phase = "closing";
  }
  std::string touch = "null";
  // Starts from the touchable's own name and replaces it with its place and key if the manager's
  // table holds it, for example "kitchen/cup".
  if (fights && fights->m_current_touch) {
    Touch::Data* t = fights->m_current_touch;
    touch = JsonQuote(t->m_name);
    if (Touch::Manager* touches = Touch::Manager::Instance())
      for (const auto& [place, objects] : touches->m_dic)
        for (const auto& [name, object] : objects)
          if (object.get() == t) touch = JsonQuote(place + "/" + name);
  }
  std::string evidence = fights && fights->m_current_evidence
                             ? JsonQuote(fights->m_current_evidence->m_name)
                             : "null";
  std::string line = "null";
  // A line is reported as long as its box stays on, also after its typing and hold have ended.
  if (IsOpen() && !m_lineSide.empty() &&
      (m_front.m_text.IsOn() || m_back.m_text.IsOn()))
    line = "{\"side\":" + JsonQuote(m_lineSide) + ",\"text\":" + JsonQuote(m_lineText) + "}";
  bool shown = Shown(m_select);
  std::string right = m_action && shown ? JsonQuote(m_think[0].m_text[0]->text) : "null";
  std::string left = m_action && shown ? JsonQuote(m_think[2].m_text[0]->text) : "null";
  const char* mark = m_affection.Shown();
  std::string out = "{\"open\":" + std::string(IsOpen() ? "true" : "false");
  out += ",\"phase\":" + JsonQuote(phase);
  out += ",\"situation\":" + (script ? JsonQuote(script->m_situation) : std::string("null"));
  out += ",\"next\":" + std::to_string(script ? script->next_number : 0);
  out += ",\"steps\":" + std::to_string(script ? script->m_action.size() : 0);
  out += ",\"evidence\":" + evidence;
  out += ",\"touch\":" + touch;
  out += ",\"select\":" + std::to_string(fights ? fights->m_current_select : -1);
  out += ",\"line\":" + line;
  out += ",\"choices\":{\"shown\":" + std::string(shown ? "true" : "false") +
         ",\"bubble\":" + std::to_string(shown ? m_bubble : -1) + ",\"right\":" + right +
         ",\"left\":" + left + "}";
  out += ",\"face\":" + JsonQuote(std::to_string(m_front.m_face));
  out += ",\"mark\":" + (*mark ? JsonQuote(mark) : std::string("null"));
  out += ",\"voodoo\":" + JsonQuote(m_voodoo.State());
  out += ",\"counts\":" + (fights ? fights->CountsJson() : std::string("{}"));
  return out + "}";
}

// --- scripts ---------------------------------------------------------------------------------

void s_ui_fight::Describe(eng::ScriptDesc<s_ui_fight>& d) {
  d.message(kNext, &s_ui_fight::Next);
  d.message(kTalk, &s_ui_fight::Talk);
}

// Deactivation has ended the routine, so its number is forgotten; otherwise the next message would
// try to stop it.
void s_ui_fight::OnDisable() {
  m_routine = 0;
  m_typing = false;
}

void s_ui_fight::Next() {
  // Presses are shut out during the opening; Talk opens the touch area again.
  if (Main* view = View(); view && view->m_area) view->m_area->SetEnabled(false);
  if (m_routine) StopRoutine(m_routine);
  m_typing = false;
  m_routine = StartRoutine(Opening());
}

eng::Routine s_ui_fight::Opening() {
  co_await eng::Seconds{kOpening};
  // Cleared before CheckVoodoo: Start may bring a Talk message within that call, and Talk stops
  // the routine that m_routine names, which would be this one.
  m_routine = 0;
  if (Main* view = View()) view->CheckVoodoo();
}

void s_ui_fight::Talk(const std::string& text) {
  Main* view = View();
  if (!view) return;
  if (view->m_area) view->m_area->SetEnabled(true);
  m_text = text;
  isEnd = false;
  timer = 0;
  // A line still being typed is dropped, so two routines do not type at once.
  if (m_routine) StopRoutine(m_routine);
  m_typing = true;
  m_routine = StartRoutine(Typing());
}

eng::Routine s_ui_fight::Typing() {
  Main* view = View();
  TalkText* line = view ? view->m_talking : nullptr;
  if (!line) co_return;
  // One character for each wait of Speed_Talk seconds: ten characters take ten waits, then the
  // hold begins. An empty line still waits once and then counts as shown.
  while (!isEnd) {
    co_await eng::Seconds{GameValue::Speed_Talk};
    // A press during the wait has already shown the whole line.
    if (isEnd) break;
    line->Speech();
    if (line->IsAllShown()) isEnd = true;
  }
  while (timer < kHold) {
    co_await eng::NextFrame{};
    timer += FrameTime();
  }
  // Everything is put away before the step is released. If the release started the next line at
  // once, clearing m_talking or the touch area afterwards would wipe that new line's state.
  m_routine = 0;
  m_typing = false;
  if (view->m_area) view->m_area->SetEnabled(false);
  view->m_talking = nullptr;
  Release(Action::Kind::FightTalk);
}

// The first press completes the line and the second cuts its hold short. Outside a line, presses
// are ignored.
void s_ui_fight::OnPress() {
  Main* view = View();
  if (!view || !m_typing) return;
  if (!isEnd) {
    if (view->m_talking) view->m_talking->AllSpeech();
    isEnd = true;
  } else {
    // Has to be at least kHold, which is 1, for the hold loop to end.
    timer = 2;
  }
}

void s_ui_fight_select::Describe(eng::ScriptDesc<s_ui_fight_select>& d) {
  d.message(kNext, &s_ui_fight_select::Next);
}

void s_ui_fight_select::OnDisable() {
  m_routine = 0;
}

void s_ui_fight_select::Next() {
  m_start = eng::Engine::HasCurrent() ? eng::Engine::Current().GetRandom().Range(0, 2) : 0;
  if (m_routine) StopRoutine(m_routine);
  // A start value of 0 begins with the right bubble, any other with the left. Without an engine it
  // is 0.
  m_routine = StartRoutine(Alternate(m_start == 0));
}

eng::Routine s_ui_fight_select::Alternate(bool right) {
  Main* view = View();
  if (!view || !view->m_action) co_return;
  // Taken once at the start, so SeletOn has to set m_action before it sends the message.
  GameData::Fight::PartnerTalk* action = view->m_action;
  // Runs until the panel hides (its deactivation ends the routine).
  for (;;) {
    // With times of 1 and 2 seconds one round is: first answer 1 s, both 0.1 s, second answer 2 s,
    // both 0.1 s, 3.2 s in all.
    view->ShowBubble(right ? 0 : 2);
    co_await eng::Seconds{right ? action->m_a.m_time : action->m_b.m_time};
    view->ShowBubble(1);
    co_await eng::Seconds{kBoth};
    right = !right;
  }
}

void s_ui_fight_right::OnPress() {
  if (Main* view = View()) view->Pick(true);
}

void s_ui_fight_left::OnPress() {
  if (Main* view = View()) view->Pick(false);
}

void s_ui_fight_affection::Describe(eng::ScriptDesc<s_ui_fight_affection>& d) {
  d.message(kAnim, &s_ui_fight_affection::Anim);
}

// The resting place and colour are noted before an animation changes them, and Anim starts from
// them again.
void s_ui_fight_affection::Awake() {
  m_pos = GetNode().LocalPosition();
  if (auto* s = GetNode().Get<eng::Sprite>()) m_color = s->color;
  m_alpha = m_color.a;
}

// An enabled mark stands still until its message comes, so the message has to follow the
// activation.
void s_ui_fight_affection::OnEnable() {
  isRunning = false;
}

void s_ui_fight_affection::Anim() {
  // From the start values every time: a second mark restarts the first.
  isRunning = true;
  m_alpha = m_color.a;
  m_y = 0;
  apply();
}

void s_ui_fight_affection::apply() {
  // The last step may take m_alpha below zero, so the colour is held at 0.
  if (auto* s = GetNode().Get<eng::Sprite>()) s->color = {m_color.r, m_color.g, m_color.b,
                                                          std::max(0.0f, m_alpha)};
  GetNode().SetLocalPosition({m_pos.x, m_pos.y + m_y, m_pos.z});
}

void s_ui_fight_affection::Update() {
  if (!isRunning) return;
  float dt = FrameTime();
  // From an alpha of 1 the mark is gone after about 0.83 s (1 / 1.2) and has risen 0.5, half of
  // the alpha it lost.
  m_alpha -= dt * kMarkFade;
  m_y += dt * 0.5f * kMarkFade;
  apply();
  if (m_alpha <= 0) {
    isRunning = false;
    // The mark hides itself, after which Affection::Shown no longer reports it.
    GetNode().SetActive(false);
  }
}

void s_ui_fight_voodoo_icon::Describe(eng::ScriptDesc<s_ui_fight_voodoo_icon>& d) {
  d.message(kMove, &s_ui_fight_voodoo_icon::move);
}

void s_ui_fight_voodoo_icon::OnDisable() {
  m_routine = 0;
}

void s_ui_fight_voodoo_icon::move() {
  // Open_Doll switched the picture off at the end of the last flight, so it is switched on for
  // this one.
  if (auto* s = GetNode().Get<eng::Sprite>()) s->SetEnabled(true);
  if (m_routine) StopRoutine(m_routine);
  m_routine = StartRoutine(Moving());
}

eng::Routine s_ui_fight_voodoo_icon::Moving() {
  eng::Node& icon = GetNode();
  for (;;) {
    eng::Vec3 p = icon.LocalPosition();
    // Distance is measured in local coordinates, so the target is the panel's own origin. An icon
    // that starts this near skips the flight.
    if (std::hypot(p.x, p.y) <= kIconNear) break;
    // Clamped: a long frame (ten times speed, a hidden tab) would overshoot and diverge.
    float k = std::min(1.0f, FrameTime() * kIconSpeed);
    // At 0.1 s a frame k is 0.3, so a distance of 1 shrinks to 0.7 and then 0.49. At 0.5 s k would
    // be 1.5; held at 1, it lands exactly on the middle.
    icon.SetLocalPosition({p.x * (1 - k), p.y * (1 - k), p.z});
    co_await eng::NextFrame{};
  }
  Main* view = View();
  if (!view) co_return;
  // The icon's picture goes (its node stays, so this routine waits on) and the doll shows.
  view->m_voodoo.Open_Doll();
  co_await eng::Seconds{kDollWait};
  m_routine = 0;
  view->m_voodoo.Open_Select();
}

void s_ui_fight_voodoo_burn::OnRelease() {
  if (Main* view = View()) view->Burn();
}

void s_ui_fight_voodoo_nothing::OnRelease() {
  if (Main* view = View()) view->Nothing();
}

void s_ui_fight_voodoo_doll::Describe(eng::ScriptDesc<s_ui_fight_voodoo_doll>& d) {
  d.message(kClose, &s_ui_fight_voodoo_doll::Close);
}

// Acts during the burning alone. Closing the panel clears m_burning, so a repeated message does
// not end the fight twice.
void s_ui_fight_voodoo_doll::Close() {
  Main* view = View();
  if (!view || !view->m_voodoo.m_burning) return;
  view->m_voodoo.Close();
  view->EndFightBeforeStart();
}

ENG_SCRIPT(s_ui_fight);
ENG_SCRIPT(s_ui_fight_select);
ENG_SCRIPT(s_ui_fight_right);
ENG_SCRIPT(s_ui_fight_left);
ENG_SCRIPT(s_ui_fight_affection);
ENG_SCRIPT(s_ui_fight_voodoo_icon);
ENG_SCRIPT(s_ui_fight_voodoo_burn);
ENG_SCRIPT(s_ui_fight_voodoo_nothing);
ENG_SCRIPT(s_ui_fight_voodoo_doll);

}  // namespace GameUI::Fight
