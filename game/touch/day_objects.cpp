/*
 * Binds the day's touchable objects to their scene nodes, shows them as the time of day or a saved
 * code asks, and answers presses on them. Connect collects child nodes by position and registers
 * objects with the managers that drive them later; InitInfo then picks the man or woman figures.
 * Create sets an object's state for the part of the day, and the walls, the bed and the date
 * tables write a code to the save record at each change. Presses pass IsTouch and end in Do, which
 * hands scenes, messages and thoughts to the action queue. Walls also tell the partner's figures
 * when they are covered.
 */
#include "game/touch/day_objects.h"

#include "engine/core/text.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/char_anim.h"
#include "game/characters/partner_talk.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"

namespace Touch {

namespace {
TimeFlow::Situation* Time() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  return flow ? &flow->m_situation : nullptr;
}
bool IsEvening() {
  return Time() && Time()->IsEvening();
}
// Without a time flow it counts as morning and not as evening, so the work wall shows while the
// date tables and the desk stay away.
bool IsMorning() {
  return !Time() || Time()->IsMoring();
}

Player::Situation* PlayerSituation() {
  Player::Manager* p = Player::Manager::Instance();
  return p ? &p->m_situation : nullptr;
}
bool OnDate() {
  return PlayerSituation() && PlayerSituation()->IsDate();
}
bool FightToday() {
  return PlayerSituation() && PlayerSituation()->IsFightToday();
}

void SetActive(eng::Node* n, bool on) {
  if (n) n->SetActive(on);
}
// What the code means belongs to each object: on or off for a wall, a pose for the bed, who sits
// for a table. Without a save record nothing is written.
void Store(Data& d, int code) {
  if (d.m_save) d.m_save->m_isShow = code;
}
// A hidden wall stays in the scene; its collider must not take presses meant for the room.
void Pressable(eng::Node* n, bool on) {
  if (eng::Collider* c = n ? n->Get<eng::Collider>() : nullptr) c->SetEnabled(on);
}
}  // namespace

// ---- walls --------------------------------------------------------------------------------------

void Wall::Connect(eng::Node& object) {
  Data::Connect(object);
  m_image = object.Child(0);
  object.SetActive(true);
}

// The wall object stays on while hidden so that it can slide in again; only its image goes.
void Wall::Show(bool isActive) {
  SetActive(m_gameObject, true);
  PlayAinm(isActive ? "idle" : "nothing");
  SetActive(m_image, isActive);
  Pressable(m_gameObject, isActive);
  Store(*this, isActive ? 1 : 0);
  CoverFigures(isActive);
}

// Only figures in the wall's own place are told, and only those strictly between its edges. A wall
// centred at x = 10 and 8 wide covers a figure at 13 but not one at 14. The test runs when the
// wall changes, so a figure moved later keeps its last answer.
void Wall::CoverFigures(bool up) {
  Touch::Manager* touches = Touch::Manager::Instance();
  eng::Node* place = m_gameObject ? m_gameObject->Parent() : nullptr;
  auto* sprite = m_image ? m_image->Get<eng::Sprite>() : nullptr;
  // Without a picture there is no width to measure, so the figures keep the state they had.
  if (!touches || !place || !sprite || !sprite->picture) return;
  float centre = m_image->Position().x;
  float half = sprite->WorldSize().x * 0.5f;
  for (Data* t : touches->Touchs(place->Name())) {
    auto* dummy = dynamic_cast<PartnerDummy*>(t);
    if (!dummy || !dummy->gameObject()) continue;
    float x = dummy->gameObject()->Position().x;
    if (x > centre - half && x < centre + half) dummy->Covered(up);
  }
}

// The object stays on while the wall is hidden, so the image has to be asked as well.
bool Wall::IsShown() const {
  return Data::IsShown() && m_image && m_image->ActiveSelf();
}

void Wall::Appear() {
  SetActive(m_gameObject, true);
  Pressable(m_gameObject, true);
  PlayAinm("appear");
  // The code changes as the slide starts, not when it ends, and the figures behind are covered
  // from the same moment.
  Store(*this, 1);
  CoverFigures(true);
}

// The room shows again as the wall starts to fade.
void Wall::DisAppear() {
  PlayAinm("disappear");
  Store(*this, 0);
  CoverFigures(false);
}

void WorkWall::Create() {
  if (IsMorning()) Show(true);
}

// ---- bed ----------------------------------------------------------------------------------------

void Bed::Connect(eng::Node& object) {
  Data::Connect(object);
  object.SetActive(true);
  // Lets the partner's side set the bed's pose through the BedView interface.
  if (Partner::Manager* p = Partner::Manager::Instance()) p->m_location.SetBed(this);
}

// Each pose stores its own code again, so restoring 2 plays Left and leaves 2 in the record.
void Bed::Show(const Save::TouchElem& data) {
  Pose(data.m_isShow);
}

void Bed::Pose(int code) {
  switch (code) {
    case 1:
      return Right();
    case 2:
      return Left();
    case 3:
      return Both();
    // An unknown code lies flat as Idle and is stored back as 0.
    default:
      return Idle();
  }
}

void Bed::Idle() {
  PlayAinm("i");
  Store(*this, 0);
}
void Bed::Right() {
  PlayAinm("r");
  Store(*this, 1);
}
void Bed::Left() {
  PlayAinm("l");
  Store(*this, 2);
}
void Bed::Both() {
  PlayAinm("both");
  Store(*this, 3);
}

// ---- the player in bed ----------------------------------------------------------------------

void Self::Connect(eng::Node& object) {
  Data::Connect(object);
  m_man = object.Child(0);
  m_woman = object.Child(1);
  if (Manager* touches = Manager::Instance()) touches->m_event.AddSelf(*this);
  // A man is assumed until the player's sex is known, so an animator is already chosen if that
  // figure has one.
  InitInfo(true);
}

void Self::InitInfo(bool isMan) {
  SetActive(m_man, isMan);
  SetActive(m_woman, !isMan);
  // The animator must follow the figure that is on, since PlayOut plays on whichever was chosen
  // here.
  eng::Node* figure = isMan ? m_man : m_woman;
  m_ani = figure ? figure->Get<eng::Animator>() : nullptr;
}

void Self::Show(bool isActive) {
  Data::Show(isActive);
  if (!isActive || !m_gameObject) return;
  if (Player::Manager* p = Player::Manager::Instance()) {
    // The player's thoughts rise from the figure in bed: at y = 1 they appear at 3.6. Hiding the
    // figure leaves that point alone.
    eng::Vec3 at = m_gameObject->Position();
    p->ThinkPos({at.x, at.y + 2.6f, at.z});
  }
}

void Self::PlayOut() {
  if (m_ani) m_ani->Play("out");
}

// ---- date tables ------------------------------------------------------------------------------

void Date::Base::Sex::Connect(eng::Node* object) {
  m_gameObject = object;
  m_right = object ? object->Child(0) : nullptr;
  m_left = object ? object->Child(1) : nullptr;
  SetActive(m_right, true);
}

// Clears a partner left seated from an earlier date, because Date::Base::End hides only the table
// and not the figures on it.
void Date::Base::Sex::Open() {
  SetActive(m_gameObject, true);
  SetActive(m_right, true);
  SetActive(m_left, false);
}

void Date::Base::Sex::Off() {
  SetActive(m_left, false);
  SetActive(m_gameObject, false);
}

// Switches on the partner alone; the parent node must already be on, through InitInfo or
// SitPlayer.
void Date::Base::Sex::Left() {
  SetActive(m_left, true);
}

void Date::Base::InitData() {
  m_box = Box::Talking;
}

void Date::Base::Connect(eng::Node& object) {
  Data::Connect(object);
  m_man.Connect(object.Child(0));
  m_woman.Connect(object.Child(1));
  // Never null after Connect, so the sitting methods can use it without a check.
  m_select = &m_man;
  eng::Node* mark = object.Child(2);
  m_exmark = mark ? mark->Get<eng::Sprite>() : nullptr;
  // Places stand at x = 0 when connected, but keep the seats relative to the place anyway.
  eng::Vec3 origin = object.Parent() ? object.Parent()->Position() : eng::Vec3{};
  // A seat at x = 23 in a place at x = 20 is kept as 3. A seat that isn't found becomes zero, the
  // origin of the place.
  auto seat = [&](const char* name) {
    eng::Node* n = object.FindChild(name);
    if (!n) return eng::Vec3{};
    eng::Vec3 at = n->Position();
    return eng::Vec3{at.x - origin.x, at.y - origin.y, at.z - origin.z};
  };
  m_left = seat("left");
  m_right = seat("right");
  if (Manager* touches = Manager::Instance()) touches->m_event.AddDate(*this);
}

void Date::Base::InitInfo(bool isMan) {
  m_select = isMan ? &m_man : &m_woman;
  Sex& other = isMan ? m_woman : m_man;
  m_select->Open();
  other.Off();
}

void Date::Base::Active(bool on) {
  SetActive(m_gameObject, on);
}

void Date::Base::Mark(bool on) {
  if (m_exmark) m_exmark->GetNode().SetActive(on);
}

void Date::Base::SitPlayer() {
  Active(true);
  m_select->Open();
  Store(*this, 1);
}

// Doesn't call Open, so the figures rely on an earlier InitInfo or SitPlayer. Unlike SitPlayer it
// also raises the mark, since code 2 is the one IsTouch accepts.
void Date::Base::SitPartner() {
  Active(true);
  m_select->Left();
  Store(*this, 2);
  Mark(true);
}

void Date::Base::End() {
  Active(false);
  Store(*this, 0);
}

// In the evening the table is left alone, so a couple already seated stays.
void Date::Base::Create() {
  if (!IsEvening()) End();
}

void Date::Base::Show(const Save::TouchElem& data) {
  if (data.m_isShow == 2)
    SitPartner();
  else if (data.m_isShow == 1)
    SitPlayer();
  else
    End();
  // Set for each code; after End the mark is still out of sight, being a child of the hidden
  // table.
  Mark(true);
}

bool Date::Base::IsTouch() {
  // A press counts only while both sit and m_isTouched is not set. One that gets past this takes
  // the mark down before the date itself is checked.
  if (m_isTouched || Code() != 2) return false;
  Mark(false);
  return OnDate();
}

void Date::Base::Do() {
  Action::Scene::DateTalking(*this);
}

// ---- thinking objects ---------------------------------------------------------------------------

InstallItem* Thinking::Planting::Item() const {
  // The item is looked up at each use, and null stands both for no hook and for no such item.
  auto& find = Hooks::Get().installItem;
  return find ? find(m_item) : nullptr;
}

void Thinking::Planting::Create() {
  InstallItem* item = Item();
  Show(item && item->IsBought());
}

void Thinking::Planting::Do() {
  InstallItem* item = Item();
  Manager* touches = Manager::Instance();
  Data* target = touches ? touches->Get("bed", m_target) : nullptr;
  // Both are checked before anything is queued or changed, so a missing target leaves the item
  // unplanted.
  if (!item || !target) return;
  Action::Scene::StartItemInstall(*target);
  item->Install();
  // Without the text manager the message shows the key itself.
  std::string info =
      TextData::Manager::HasInstance() ? TextData::Manager::Instance().Code(m_infoKey) : m_infoKey;
  Action::Scene::OpenInfoMessage(info);
  // The thought is asked for after Install, so it comes from the item's new state.
  Action::Scene::Think(item->InstallThought());
}

// ---- the desk at work ---------------------------------------------------------------------------

void Work::Connect(eng::Node& object) {
  Data::Connect(object);
  m_place = object.Parent();
  m_man = object.Child(0);
  m_woman = object.Child(1);
  if (Manager* touches = Manager::Instance()) touches->m_event.AddWork(*this);
  InitInfo(true);
}

void Work::InitInfo(bool isMan) {
  SetActive(m_man, isMan);
  SetActive(m_woman, !isMan);
}

void Work::Create() {
  Show(IsEvening());
}

// The player's work position is an offset from the place: 2 in a place at x = 40 gives 42. Without
// a player it is the place's own position.
eng::Vec3 Work::Pos() const {
  eng::Vec3 place = m_place ? m_place->Position() : eng::Vec3{};
  eng::Vec3 at;
  if (Player::Manager* p = Player::Manager::Instance()) at = p->m_xmlData.m_work_pos;
  return {at.x + place.x, at.y + place.y, at.z + place.z};
}

// ---- the partner's figure at home -------------------------------------------------------------

void PartnerDummy::Heart::Connect(eng::Node& figure, eng::Vec3 pos) {
  // The row is cloned from the partner's walking figure, so that figure must exist first. If a
  // link is missing the row stays empty, and Open and FollowFigure then do nothing to it.
  Partner::Manager* partner = Partner::Manager::Instance();
  eng::Node* walking = partner && partner->m_mover ? partner->m_mover->Child(0) : nullptr;
  eng::Node* gauge = walking ? walking->Child(0) : nullptr;
  eng::Scene* scene = figure.GetScene();
  if (!gauge || gauge->ChildCount() < 2 || !scene) return;
  m_gameObject = scene->Instantiate(*gauge, &figure);
  if (!m_gameObject) return;
  m_gameObject->SetLocalPosition({pos.x - 0.2f, pos.y - 1.2f, pos.z});
  eng::SortKey sort;
  if (eng::Node* first = figure.Child(0))
    if (auto* sp = first->Get<eng::Sprite>()) sort = sp->sort;
  // One step above the figure's first sprite, so the hearts draw over it: order 5 gives 6.
  sort.order += 1;
  int n = m_gameObject->ChildCount();
  m_image.clear();
  for (int i = 0; i < n; ++i) {
    eng::Node* c = m_gameObject->Child(i);
    if (auto* sp = c->Get<eng::Sprite>()) sp->sort = sort;
    // The last child is the black heart and those before it are the levels: with 6 children, 5 go
    // to m_image and the sixth to m_black. This is why at least two are required.
    if (i + 1 < n) {
      c->SetActive(false);
      m_image.push_back(c);
    } else {
      m_black = c;
    }
  }
  m_gameObject->SetActive(true);
}

void PartnerDummy::Heart::Open(int v) {
  // Levels count from zero and light the images up to and including v, so v = 2 lights three. At v
  // = 0 the loop would light the first, so the next line puts it out and leaves the black heart
  // alone. A level past the end lights the whole row.
  for (int i = 0; i < static_cast<int>(m_image.size()); ++i) SetActive(m_image[i], i <= v);
  if (v == 0 && !m_image.empty()) SetActive(m_image[0], false);
  SetActive(m_black, v == 0);
}

void PartnerDummy::Connect(eng::Node& object) {
  m_placeObject = object.Parent();
  m_placeName = m_placeObject ? m_placeObject->Name() : std::string();
  Data::Connect(object);
  if (Partner::Manager* p = Partner::Manager::Instance()) p->m_location.Add(*this, m_placeName);
  m_man = object.Child(0);
  m_woman = object.Child(1);
  m_pos = object.Child(2);
  // The talk mark hangs under the anchor, so hiding the anchor hides it without changing its own
  // flag.
  m_talk = m_pos ? m_pos->Child(0) : nullptr;
}

// The heart row is built here; the voodoo line's bubble copy waits for its first use.
void PartnerDummy::InitData() {
  // Taken first because the heart row and, later, the voodoo bubble are both placed from it.
  m_sign_pos = m_pos ? m_pos->LocalPosition() : eng::Vec3{};
  if (m_gameObject) m_heart.Connect(*m_gameObject, m_sign_pos);
  Show(false);
}

void PartnerDummy::InitInfo(bool isMan) {
  SetActive(m_man, isMan);
  SetActive(m_woman, !isMan);
  // Must follow the two switches, since it reads which figure is on.
  FollowFigure();
}

// On a date, or with the figure hidden or covered, the press is refused before the base rules are
// asked.
bool PartnerDummy::IsTouch() {
  if (OnDate() || !FigureSeen()) return false;
  return Data::IsTouch();
}

void PartnerDummy::Covered(bool covered) {
  m_covered = covered;
  FollowFigure();
}

bool PartnerDummy::FigureSeen() const {
  auto on = [](eng::Node* n) { return n && n->ActiveSelf(); };
  return on(m_gameObject) && !m_covered && (on(m_man) || on(m_woman));
}

// The hearts hang from their own group and the talk mark from the anchor: hiding those two keeps
// each one's own state (level, offered talk) for when the figure shows again.
void PartnerDummy::FollowFigure() {
  // Leaves out the object's own flag, unlike FigureSeen: the parts are its children and go dark
  // with it anyway.
  bool seen = !m_covered && ((m_man && m_man->ActiveSelf()) || (m_woman && m_woman->ActiveSelf()));
  SetActive(m_heart.m_gameObject, seen);
  SetActive(m_pos, seen);
  Pressable(m_gameObject, seen);
  // A bubble that has finished speaking must not come back when a wall moves away, hence m_voodoo.
  if (m_sign) SetActive(m_sign->Node(), seen && m_voodoo);
}

void PartnerDummy::TalkMark() {
  // Offered on weekdays without a fight. This sets only the mark's own flag, so behind a wall it
  // stays unseen until the anchor returns.
  bool weekend = Time() && Time()->IsWeekend();
  SetActive(m_talk, !FightToday() && !weekend);
}

void PartnerDummy::Show(bool isActive) {
  Data::Show(isActive);
  VoodooLine(isActive);
  if (isActive) {
    // The level is read from the player at each showing; hiding leaves the hearts as they were.
    if (Player::Manager* p = Player::Manager::Instance()) m_heart.Open(p->m_heart.m_affection_div);
  }
  TalkMark();
}

// The doll's curse is reported once: only the first figure shown after it speaks. A line list
// with nothing in it shows no bubble.
void PartnerDummy::VoodooLine(bool shown) {
  std::string line;
  if (shown) {
    auto& affected = Hooks::Get().voodooAffected;
    Partner::Manager* partner = Partner::Manager::Instance();
    // The hook is asked only for a figure being shown, so hiding one never asks for the report.
    if (affected && affected() && partner) line = partner->m_talk.GetVoodoodoll();
  }
  m_voodoo = !line.empty();
  if (m_voodoo) {
    VoodooSign().Show(line, m_sign_pos);
    // Showing the bubble would put it in front of the covering wall. m_voodoo stays true, so
    // FollowFigure brings the bubble out once the wall is gone.
    if (m_covered) SetActive(m_sign->Node(), false);
  } else if (m_sign) {
    m_sign->Off();
  }
}

Sign& PartnerDummy::VoodooSign() {
  // Made once and then reused. It needs the figure's object, so it may be called only after
  // Connect.
  if (!m_sign) {
    const eng::Sprite* above = m_man ? m_man->Get<eng::Sprite>() : nullptr;
    m_sign = MakeSign(*m_gameObject, above, "");
  }
  return *m_sign;
}

std::string PartnerDummy::StateFields() const {
  // The mark and the bubble count only if their parents are on too, while the hearts are counted
  // by their own flags. A covered figure at level 2 therefore still reports 3 hearts but no talk
  // mark.
  auto on = [](const eng::Node* n) { return n && n->ActiveInHierarchy(); };
  int heart = 0;
  for (const eng::Node* image : m_heart.m_image) heart += image && image->ActiveSelf() ? 1 : 0;
  std::string out = ",\"heart\":" + std::to_string(heart);
  out += std::string(",\"talkMark\":") + (on(m_talk) ? "true" : "false");
  bool voodoo = m_sign && m_sign->IsShown() && on(m_sign->Node());
  out += std::string(",\"voodoo\":{\"shown\":") + (voodoo ? "true" : "false");
  out += ",\"text\":" + eng::text::JsonQuote(m_sign ? m_sign->Text() : std::string()) + "}";
  return out;
}

void PartnerDummy::Show(const Save::TouchElem& data) {
  Data::Show(data);
  // Has to come last, because Show(bool) would put the mark back through TalkMark.
  if (data.m_isTouch) SetActive(m_talk, false);
}

void PartnerDummy::Do() {
  Player::Manager* p = Player::Manager::Instance();
  // On a fight day the press brings only a thought, empty if there is no text, and returns before
  // the talk, the affection and the clearing of the mark.
  if (FightToday()) {
    const TextData::Translate* thought = p ? p->m_selfThink.m_after_fight : nullptr;
    Action::Scene::Think(thought ? thought->GetText(p->isMan) : std::string());
    return;
  }
  Partner::Manager* partner = Partner::Manager::Instance();
  const Partner::Talk::Normal::Data* row = partner ? partner->DummyTalk() : nullptr;
  if (row) {
    Action::Scene::BubbleTalkPlayer(row->player.GetText());
    // The answer is chosen before Affection runs below, so it fits the affection held when the
    // press came.
    Action::Scene::BubbleTalkNpc(row->AnswerByAffection(), Pos());
  }
  if (p) p->m_heart.Affection(1, true);
  // Runs even when there was no talk row: the press ends the voodoo line and uses up the mark.
  VoodooLine(false);
  SetActive(m_talk, false);
}

void PartnerDummy::DiableTalk() {
  SetActive(m_talk, false);
}

// Falls back from the anchor to the figure and then to the origin, so callers always get a point.
eng::Vec3 PartnerDummy::Pos() const {
  if (m_pos) return m_pos->Position();
  return m_gameObject ? m_gameObject->Position() : eng::Vec3{};
}

}  // namespace Touch

// ---- scene scripts
// --------------------------------------------------------------------------------

ENG_SCRIPT(s_bed_self);
ENG_SCRIPT(s_ingame_wall);
ENG_SCRIPT(s_ingame_startbed);
ENG_SCRIPT(s_ingame_startbed_main);

void s_bed_self::Describe(eng::ScriptDesc<s_bed_self>& d) {
  d.message(kWakeup, &s_bed_self::wakeup);
}

void s_bed_self::wakeup() {
  // The standing player appears before the figure in bed is hidden and the bed is emptied. The
  // queue moves on last, so the morning starts with those changes made.
  if (Player::Manager* p = Player::Manager::Instance()) p->AnimOn(CharAnim::state::front);
  if (Touch::Manager* touches = Touch::Manager::Instance()) {
    if (Touch::Data* self = touches->Get("bed", "self")) self->Show(false);
    if (auto* bed = touches->GetAs<Touch::Bed>("bed", "bed")) bed->Idle();
  }
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::Morning);
}

void s_ingame_wall::Describe(eng::ScriptDesc<s_ingame_wall>& d) {
  d.message(kClose, &s_ingame_wall::Close);
}

void s_ingame_wall::Close() {
  // The whole object goes off here; Wall::Show and Appear switch it on again before they play.
  GetNode().SetActive(false);
}

void s_ingame_startbed::Describe(eng::ScriptDesc<s_ingame_startbed>& d) {
  // The scene data fills the field under this name; OnEnable does nothing if it is left empty.
  d.field("m_main", &s_ingame_startbed::m_main);
}

void s_ingame_startbed::OnEnable() {
  if (m_main) m_main->SetActive(false);
}

void s_ingame_startbed_main::OnEnable() {
  // Sets the world position, so the parent's place doesn't shift it.
  GetNode().SetPosition({0, 1, 0});
}
