/*
 * Wires four minigame panels to their scene nodes, plays them and settles what they win or cost.
 * Manager::LoadXml has to run before InitData, because the games keep pointers to its rows;
 * Connect finds the nodes by child position and leaves the panels hidden. The button scripts at
 * the end reach the games through the Manager singleton, and clocks and pauses run as routines on
 * the panel root's s_minigame script. A game closes through its End, which hides the panel and
 * applies the outcome, and through a Release that lets the step queue move on.
 */
#include "game/minigames/minigame.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/content/investigation_tables.h"
#include "game/content/manager.h"
#include "game/evidence/evidence.h"
#include "game/investigation/fight.h"
#include "game/investigation/items.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step.h"
#include "game/queue/step_queue.h"
#include "game/touch/cursor.h"
#include "game/touch/touch.h"

namespace MiniGame {

namespace {

using namespace eng::text::json;

// "MainGame/minigames/numberlock/keys": where a wrong scene is, for the boot's message.
std::string PathOf(const eng::Node& node) {
  std::string path = node.Name();
  // The walk stops at the ancestor that has no parent, so the scene's root is left out of the
  // path.
  for (const eng::Node* p = node.Parent(); p && p->Parent(); p = p->Parent())
    path = p->Name() + "/" + path;
  return path;
}
// The fixed false lets a caller fail with "return Fault(...)". `error` may be null; the log gets
// the message either way.
bool Fault(std::string* error, const std::string& what) {
  if (error) *error = what;
  eng::Log::Write("[MiniGame] " + what);
  return false;
}
// The label on child `index` of `parent`.
eng::Label* LabelOf(eng::Node& parent, int index, const char* what, std::string* error) {
  eng::Node* n = parent.Child(index);
  eng::Label* l = n ? n->Get<eng::Label>() : nullptr;
  // The message is written here, so a caller that gets null only has to return false.
  if (!l)
    Fault(error, PathOf(parent) + " has no " + what + " label at child " + std::to_string(index));
  return l;
}

// Without the text manager the key itself is returned, so a label still has something to show.
std::string Code(std::string_view key) {
  return TextData::Manager::HasInstance() ? TextData::Manager::Instance().Code(key)
                                          : std::string(key);
}

// Callers use the result as an index into n remaining choices, so n must be at least 1 and the
// draw must stay below n.
int Draw(int n) {
  return eng::Engine::Current().GetRandom().Range(0, n);
}

// Names the step kind that is over. Without a queue there is nothing to move on and the call does
// nothing.
void Release(const char* kind) {
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(kind);
}

// Null until the manager exists and has been connected. Callers then skip the clock, and where a
// closing pause was due they close the game at once.
s_minigame* Host() {
  Manager* m = Manager::Instance();
  return m ? m->m_host : nullptr;
}

GameData::Evidence::Data* Evidence(std::string_view name) {
  auto* ledger = GameData::Evidence::Manager::Instance();
  return ledger ? ledger->Find(name) : nullptr;
}

// The stake of a lost game: its fight, while it has never been started in this game; else the
// partner catches the player.
void FightOrCaught(GameData::Fight::Data* fight, GameData::Evidence::Data* evidence,
                   Touch::Data* touch, const Data* data) {
  // A missing fight and one that can no longer be fought end the same way, in the catch with the
  // row's fail text. A missing row gives an empty text.
  if (fight && fight->CanFight()) {
    Action::Scene::FightStart(fight, evidence, touch);
    return;
  }
  Action::Scene::MiniGame_Fail(data ? data->FailText() : std::string());
}

// "place/name" of a touchable, null when none.
std::string TouchName(const Touch::Data* touch) {
  if (!touch) return "null";
  // The lists are searched by pointer, not by name, because the place is known only from the list
  // that holds the touchable. One that is in no list is reported by its bare name.
  if (Touch::Manager* t = Touch::Manager::Instance())
    for (auto& [place, list] : t->m_dic)
      for (auto& [name, d] : list)
        if (d.get() == touch) return Str(place + "/" + name);
  return Str(touch->m_name);
}

const char* MotionName(eng::MotionState m) {
  return m == eng::MotionState::Ready     ? "ready"
         : m == eng::MotionState::Waiting ? "waiting"
                                          : "absent";
}

std::string LabelText(const eng::Label* l) {
  return l ? l->text : std::string();
}

bool Shown(const eng::Node* n) {
  return n && n->ActiveInHierarchy();
}

}  // namespace

// ---- the rows -----------------------------------------------------------------------------------

std::string Data::FailText() const {
  // A row without a fail message falls back on its own name.
  return failmessage ? failmessage->GetText() : m_name;
}

// ---- the number lock ----------------------------------------------------------------------------

bool Number::Connect(eng::Node& trans, std::string* error) {
  m_gameObject = &trans;
  // The panel is read by child position: 1 keys, 2 code labels, 3 input labels, 4 timer, 5 result,
  // 6 restart. Reordering the scene's children breaks this method, not just the look.
  eng::Node* keys = trans.Child(1);
  if (!keys || keys->ChildCount() != 10)
    return Fault(error, PathOf(trans) + ": child 1 must hold the ten number keys");
  std::array<bool, 10> seen{};
  for (int k = 0; k < 10; ++k) {
    eng::Node* key = keys->Child(k);
    const std::string& name = key->Name();
    int digit = -1;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), digit);
    // The whole name must be the number: "3a" leaves a rest and fails, "12" is out of range. The
    // range tests stand before seen[digit], which would otherwise be read out of bounds. Ten keys
    // with ten different digits also means that no digit is missing.
    if (ec != std::errc() || end != name.data() + name.size() || digit < 0 || digit > 9 ||
        seen[digit])
      return Fault(error, PathOf(*key) + ": a number key is named by one digit, each once");
    seen[digit] = true;
    // Digit, node and home position share the index k, the key's child order. The digit belongs to
    // the node for good, while the positions are dealt out again by Deal.
    m_digits[k] = digit;
    m_numbers[k] = key;
    m_pos[k] = key->LocalPosition();
  }
  eng::Node* code = trans.Child(2);
  eng::Node* input = trans.Child(3);
  if (!code || code->ChildCount() != 4)
    return Fault(error, PathOf(trans) + ": child 2 must hold the four code labels");
  if (!input || input->ChildCount() != 4)
    return Fault(error, PathOf(trans) + ": child 3 must hold the four input labels");
  for (int i = 0; i < 4; ++i) {
    if (!(m_password_text[i] = LabelOf(*code, i, "code", error))) return false;
    if (!(m_input_text[i] = LabelOf(*input, i, "input", error))) return false;
  }
  m_input_Object = input;
  if (!(m_timer_text = LabelOf(trans, 4, "timer", error))) return false;
  if (!(m_success_text = LabelOf(trans, 5, "result", error))) return false;
  // The label check just above has already proved that child 5 exists, so this pointer needs no
  // test of its own.
  m_success_Object = trans.Child(5);
  m_reset = trans.Child(6);
  if (!m_reset) return Fault(error, PathOf(trans) + " has no restart button at child 6");
  trans.SetActive(false);
  return true;
}

void Number::InitData(Manager& manager) {
  m_data = manager.Find("number");
  // The fight may not be there yet at this point; End looks it up again when the pointer is still
  // null.
  m_fight = Manager::FindFight("컴퓨터");
}

void Number::GameStart(Touch::Data* touch) {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  // The marker of the press on the computer would stand over the screen: the game covers it.
  if (Cursor* cursor = Cursor::Instance()) cursor->Off();
  // Null when the game is started from the minigame panel; End then changes neither evidence nor
  // fights.
  m_touch = touch;
  // Both flags are cleared before Deal, since Deal may start the clock and the clock's first Timer
  // call would stop at once on an old success.
  m_isSuccess = false;
  m_isFinish = false;
  Deal();
}

void Number::Restart() {
  // Once the game is decided a restart is refused, or a new code would be dealt during the closing
  // pause.
  if (!m_gameObject || m_isFinish || m_isSuccess) return;
  Deal();
}

void Number::Deal() {
  // The code: four different digits, each drawn from those not drawn yet.
  m_password_init.clear();
  for (int d = 0; d < 10; ++d) m_password_init.push_back(d);
  m_password.clear();
  for (int i = 0; i < 4; ++i) {
    // Draws an index into the digits left, then erases that digit. Draws of 3, 3, 0, 0 take 3 from
    // 0 to 9, then 4 from 0,1,2,4 and on, then 0, then 1, which gives the code 3 4 0 1.
    int at = Draw(static_cast<int>(m_password_init.size()));
    m_password.push_back(m_password_init[at]);
    m_password_init.erase(m_password_init.begin() + at);
    if (m_password_text[i]) m_password_text[i]->text = std::to_string(m_password[i]);
  }
  // The keypad: key k, in child order, takes a position drawn from those still free.
  m_number_init.clear();
  for (int p = 0; p < 10; ++p) m_number_init.push_back(p);
  for (int k = 0; k < 10; ++k) {
    int at = Draw(static_cast<int>(m_number_init.size()));
    // The key moves to another key's home position. m_pos itself is not touched, so deals do not
    // add up and the ten places stay the same from game to game.
    if (m_numbers[k]) m_numbers[k]->SetLocalPosition(m_pos[m_number_init[at]]);
    m_number_init.erase(m_number_init.begin() + at);
  }
  ClearInput();
  if (m_input_Object) m_input_Object->SetActive(true);
  if (m_success_Object) m_success_Object->SetActive(false);
  // Set before the routine starts, because the first Timer call runs as it starts and would read
  // the old value.
  m_timer = GameValue::MiniGame_Number_Time;
  // On a restart the clock is still running and gets only a fresh m_timer. A second routine would
  // count the seconds down twice as fast. End clears the flag, so the next game starts its own
  // clock.
  if (!m_isStart) {
    if (s_minigame* host = Host()) {
      m_isStart = true;
      host->StartRoutine(Ticking());
    }
  }
  if (m_reset) m_reset->SetActive(true);
}

void Number::ClearInput() {
  m_input.clear();
  for (eng::Label* l : m_input_text)
    if (l) l->text = "*";
}

eng::Routine Number::Ticking() {
  while (Timer()) co_await eng::Seconds{1};
}

bool Number::Timer() {
  if (m_isSuccess) return false;
  // The count goes down first and is shown after. With a time of 3 the label reads 2, 1, 0 at
  // seconds 0, 1 and 2, and the call at second 3 finds 0 and fails the game.
  if (m_timer <= 0) {
    if (m_success_text) m_success_text->text = Code("minigame_fail");
    if (m_success_Object) m_success_Object->SetActive(true);
    if (m_input_Object) m_input_Object->SetActive(false);
    Finish();
    return false;
  }
  --m_timer;
  if (m_timer_text) m_timer_text->text = std::to_string(m_timer);
  return true;
}

void Number::SelectNumber(int number) {
  // Keys are dead once the game is decided, and already while the clock shows 0, one tick before
  // the fail is announced.
  if (m_isSuccess || m_timer <= 0 || m_isFinish) return;
  if (m_input.size() >= 4) return;
  m_input.push_back(number);
  // The digit goes to the label of the slot just filled, so the first key writes label 0 and the
  // fourth label 3.
  if (eng::Label* l = m_input_text[m_input.size() - 1]) l->text = std::to_string(number);
  if (m_input.size() < 4) return;
  // Order counts: with the code 3 1 4 2, the entry 3 1 2 4 is wrong and goes back to four stars.
  // Tries are not counted; only the clock limits them.
  if (m_input == m_password) {
    m_isSuccess = true;
    Finish();
    if (m_success_text) m_success_text->text = Code("minigame_success");
    if (m_success_Object) m_success_Object->SetActive(true);
    if (m_input_Object) m_input_Object->SetActive(false);
  } else {
    ClearInput();
  }
}

void Number::Finish() {
  // The guard keeps one game from starting two closing pauses, which would run End and Release
  // twice.
  if (m_isFinish) return;
  m_isFinish = true;
  WaitEnd();
}

void Number::WaitEnd() {
  // The restart button disappears for the pause; Deal shows it again in the next game.
  if (m_reset) m_reset->SetActive(false);
  if (s_minigame* host = Host())
    host->StartRoutine(Waiting());
  else
    End(), Release(Action::Kind::MiniGameNumber);
}

eng::Routine Number::Waiting() {
  // The result stays on screen for two seconds before the panel closes and the outcome is applied.
  co_await eng::Seconds{2};
  End();
  Release(Action::Kind::MiniGameNumber);
}

void Number::End() {
  if (m_gameObject) m_gameObject->SetActive(false);
  m_isStart = false;
  // The pointer is taken out and cleared before the outcome runs, so a later End without a new
  // GameStart finds nothing to settle.
  Touch::Data* touch = m_touch;
  m_touch = nullptr;
  if (!touch) return;  // started from the minigame panel: nothing at stake
  auto* ledger = GameData::Evidence::Manager::Instance();
  // The lock has two items to give, one a game: "date" while its state is still 0, after that
  // "air". The choice is made at the end of the game, from the ledger as it stands then.
  GameData::Evidence::Data* item =
      Evidence(ledger && ledger->StateOf("date") == 0 ? "date" : "air");
  if (m_isSuccess) {
    if (item) item->Get(true);
    touch->Show(false);  // the computer's collected mark once both items are settled
    return;
  }
  // The chance is spent before the quarrel: the fight cannot win the item back.
  if (item) item->Fail(false, false);
  if (!m_fight) m_fight = Manager::FindFight("컴퓨터");
  FightOrCaught(m_fight, item, touch, m_data);
  touch->Show(false);  // a catch has no fight whose end would leave the mark
}

bool Number::IsShown() const {
  return Shown(m_gameObject);
}

std::string Number::StateJson() const {
  // The code is written as an array of numbers, while the input is one string of the four labels,
  // so a half-entered code reads like "31**".
  std::string code = "[";
  for (size_t i = 0; i < m_password.size(); ++i)
    (code += i ? "," : "") += std::to_string(m_password[i]);
  code += "]";
  std::string input;
  for (const eng::Label* l : m_input_text) input += LabelText(l);
  std::string result =
      Shown(m_success_Object) && m_success_text ? Str(m_success_text->text) : std::string("null");
  return "{\"shown\":" + Bool(IsShown()) + ",\"ticking\":" + Bool(m_isStart) + ",\"code\":" + code +
         ",\"input\":" + Str(input) + ",\"timer\":" + std::to_string(m_timer) +
         ",\"result\":" + result + ",\"restart\":" + Bool(Shown(m_reset)) +
         ",\"success\":" + Bool(m_isSuccess) + ",\"touch\":" + TouchName(m_touch) + "}";
}

// ---- don't move ---------------------------------------------------------------------------------

void Dontmove::Sleeper::Connect(eng::Node& node) {
  m_gameOjbect = &node;
  m_animator = node.Get<eng::Animator>();
}

void Dontmove::Sleeper::On() {
  if (m_gameOjbect) m_gameOjbect->SetActive(true);
  // -1 is no real state. It makes the next Play differ from m_state, so even state 0 is played
  // afresh after the figure was shown or hidden.
  m_state = -1;
}

void Dontmove::Sleeper::Off() {
  if (m_gameOjbect) m_gameOjbect->SetActive(false);
  m_state = -1;
}

void Dontmove::Sleeper::Play(int state) {
  // Update asks for a state on each frame. Dropping repeats lets the running animation go on
  // instead of starting over.
  if (state == m_state) return;
  m_state = state;
  if (m_animator) m_animator->Play(std::to_string(state));
}

bool Dontmove::Connect(eng::Node& trans, std::string* error) {
  m_gameObject = &trans;
  eng::Node* back = trans.Child(0);
  m_background_black = back ? back->Child(1) : nullptr;
  if (!m_background_black)
    return Fault(error, PathOf(trans) + ": child 0 must hold the dark overlay at its child 1");
  m_phone = trans.Child(1);
  if (!m_phone) return Fault(error, PathOf(trans) + " has no phone at child 1");
  // The scene's position is kept as the origin: Init puts the phone back there and Update adds the
  // movement to it.
  m_phone_pos_ori = m_phone_pos = m_phone->LocalPosition();
  if (!(m_hint_text = LabelOf(trans, 2, "hint", error))) return false;
  eng::Node* timer = trans.Child(3);
  if (!timer) return Fault(error, PathOf(trans) + " has no timer group at child 3");
  if (!(m_timer_text = LabelOf(*timer, 0, "timer", error))) return false;
  // The result has no label of its own and replaces the seconds on the timer's label.
  m_result_text = m_timer_text;
  eng::Node* sleepers = trans.Child(4);
  if (!sleepers || !sleepers->Child(0) || !sleepers->Child(1))
    return Fault(error, PathOf(trans) + ": child 4 must hold the man and the woman sleeping");
  m_man.Connect(*sleepers->Child(0));
  m_woman.Connect(*sleepers->Child(1));
  eng::Node* compass = trans.Child(5);
  if (!compass) return Fault(error, PathOf(trans) + " has no compass at child 5");
  // Finds an arrow by name, stores the label on its child 0 in `out`, and says whether that
  // worked. The chain below stops at the first failure, so `error` holds the first fault.
  auto arrow = [&](const char* name, eng::Label*& out) {
    eng::Node* n = compass->FindChild(name);
    if (!n) return Fault(error, PathOf(*compass) + " has no arrow \"" + name + "\"");
    return (out = LabelOf(*n, 0, "compass", error)) != nullptr;
  };
  if (!arrow("e", m_east) || !arrow("w", m_west) || !arrow("n", m_north) || !arrow("s", m_south))
    return false;
  if (!trans.Child(6) || !trans.Child(7))
    return Fault(error, PathOf(trans) + " lacks its give-up and restart buttons (children 6, 7)");
  trans.SetActive(false);
  return true;
}

void Dontmove::InitData(Manager& manager) {
  m_data = manager.Find("dontmove");
  // Two fights for the same loss; End picks one by the partner's affection.
  m_fight1 = Manager::FindFight("폰확인0");
  m_fight2 = Manager::FindFight("폰확인1");
}

Dontmove::Source Dontmove::CurrentSource() {
  // A missing device means the pointer is used, while a sensor that has not answered yet means
  // waiting, in which Update holds the clock.
  if (!eng::Engine::HasCurrent()) return Source::waiting;
  eng::Device* device = eng::Engine::Current().GetPlatform().device.get();
  if (!device) return Source::pointer;
  switch (device->Motion()) {
    case eng::MotionState::Ready:
      return Source::sensor;
    case eng::MotionState::Waiting:
      return Source::waiting;
    default:
      return Source::pointer;
  }
}

eng::Vec2 Dontmove::Reading(Source source) const {
  eng::Engine& engine = eng::Engine::Current();
  if (source == Source::sensor) {
    eng::Device* device = engine.GetPlatform().device.get();
    eng::Vec3 a = device ? device->Acceleration() : eng::Vec3{0, 0, -1};
    return {a.x, a.y};
  }
  if (source == Source::pointer) {
    eng::Vec3 w = engine.GetInput().world;
    // The factor 0.1 brings pointer travel to the scale of the sensor, and Update multiplies by 10
    // for the phone. A pointer moved 2 units gives a reading of 0.2 and moves the phone 2 units.
    return {0.1f * (w.x - m_pointer_ori.x), 0.1f * (w.y - m_pointer_ori.y)};
  }
  // With no source the reading is the baseline itself, so the change is zero.
  return {m_x_ori, m_y_ori};
}

void Dontmove::TakeBaseline(Source source) {
  m_baseSource = source;
  // Waiting gives no baseline. Update sees the flag unset and takes one as soon as a source
  // answers.
  m_hasBaseline = source != Source::waiting;
  if (source == Source::pointer) {
    eng::Vec3 w = eng::Engine::Current().GetInput().world;
    m_pointer_ori = {w.x, w.y};
    m_x_ori = m_y_ori = 0;  // the pointer's reading is its travel from here
  } else if (source == Source::sensor) {
    // The tilt at this moment becomes the zero point, so the player may hold the device at any
    // angle and only the change from it counts.
    eng::Vec2 r = Reading(source);
    m_x_ori = r.x;
    m_y_ori = r.y;
  }
  m_reading = {m_x_ori, m_y_ori};
}

void Dontmove::ShowHint(Source source) {
  if (!m_hint_text) return;
  eng::Node& node = m_hint_text->GetNode();
  if (m_showResult || source == Source::sensor) {
    node.SetActive(false);
    return;
  }
  if (source == Source::pointer) {
    node.SetActive(true);
    m_hint_text->text = Code("minigame_dontmove_pointer");
  } else {
    // Waiting for the sensor's first reading: dots that grow, once the wait lasts (a quick
    // answer, as a desktop's "no sensor", would leave one stray dot for a frame or two).
    constexpr float kDotsAfter = 0.5f;
    // Unscaled time is added up, so the dots do not depend on the game's time scale.
    if (eng::Engine::HasCurrent()) m_dots += eng::Engine::Current().GetTime().unscaled_dt;
    node.SetActive(m_dots >= kDotsAfter);
    // One more dot every 0.4 s, from one to three and round again: a wait of 0.6 s shows one dot,
    // 1.0 s two, 1.4 s three, 1.8 s one.
    m_hint_text->text =
        std::string(1 + static_cast<int>(std::max(0.0f, m_dots - kDotsAfter) / 0.4f) % 3, '.');
  }
}

void Dontmove::PlayGame(GameData::Evidence::Data* evidence) {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  // The same for the marker of the press on the phone.
  if (Cursor* cursor = Cursor::Instance()) cursor->Off();
  Player::Manager* player = Player::Manager::Instance();
  // Without a player manager the player counts as a man. The sleeper is the figure of the other
  // sex; the player's own figure is switched off.
  bool playerIsMan = !player || player->isMan;
  m_sleeper = playerIsMan ? &m_woman : &m_man;
  (playerIsMan ? m_man : m_woman).Off();
  m_sleeper->On();
  m_evidence = evidence;
  m_showResult = false;
  Init();
  // Cleared and set before the routine's first update runs (it runs as the routine starts), so
  // a give-up left from the last game cannot lose this one.
  m_force_failed = false;
  // Half the waking limit is where the sleeper starts to stir; Update compares against both.
  move_half = GameValue::MiniGame_DontMove_Move * 0.5f;
  m_isRunning = true;
  if (s_minigame* host = Host()) host->StartRoutine(Run());
}

void Dontmove::Init() {
  if (m_phone) m_phone->SetLocalPosition(m_phone_pos = m_phone_pos_ori);
  m_isSuccess = false;
  m_timer = GameValue::MiniGame_DontMove_Time;
  if (m_timer_text) m_timer_text->text = std::to_string(static_cast<int>(m_timer));
  // The old baseline is dropped so that a restart measures from where the hand or pointer is now.
  // Otherwise a restart after a large move would begin with the sleeper already disturbed.
  m_hasBaseline = false;
  Source source = CurrentSource();
  TakeBaseline(source);
  m_m = 0;
  for (eng::Label* l : {m_east, m_west, m_north, m_south})
    if (l) l->text = "0";
  if (m_background_black) m_background_black->SetActive(true);
  m_dots = 0;
  ShowHint(source);
}

bool Dontmove::Update() {
  // The give-up is tested before the time, so pressing it in the frame in which the clock runs out
  // still loses.
  if (m_force_failed) {
    m_isSuccess = false;
    return false;
  }
  // Time running out is the win here. The limit is 1 and not 0 because the label shows whole
  // seconds rounded down: the game ends once it has dropped to 0.
  if (m_timer < 1) {
    m_isSuccess = true;
    return false;
  }
  Source source = CurrentSource();
  ShowHint(source);
  if (source == Source::waiting) return true;  // the clock waits for the first reading
  // A source that changes in mid-game gets a new baseline. Comparing a tilt with a pointer's zero
  // point would look like a jump and could wake the sleeper.
  if (!m_hasBaseline || source != m_baseSource) TakeBaseline(source);

  m_timer -= eng::Engine::Current().GetTime().dt;
  if (m_timer_text) m_timer_text->text = std::to_string(static_cast<int>(std::floor(m_timer)));

  // The compass reads hundredths of the change, whole (the small bias keeps 0.04 a 4).
  auto hundredths = [](float d) {
    return std::to_string(static_cast<int>(std::floor(static_cast<double>(d) * 100 + 1e-6)));
  };
  m_reading = Reading(source);
  float ddx = m_reading.x - m_x_ori, ddy = m_reading.y - m_y_ori;
  float dx = std::fabs(ddx), dy = std::fabs(ddy);
  // The phone follows the reading one to one, held within the reach of the arms' picture (it
  // runs 5 units below the screen) so the hands never lift off the screen's bottom edge; the
  // reading itself stays whole.
  constexpr float kPhoneTravel = 4;
  m_phone_pos = m_phone_pos_ori + eng::Vec3{std::clamp(10 * ddx, -kPhoneTravel, kPhoneTravel),
                                            std::clamp(10 * ddy, -kPhoneTravel, kPhoneTravel), 0};
  if (m_phone) m_phone->SetLocalPosition(m_phone_pos);
  // The sign picks which arrow of a pair shows the amount, and the other is set to 0 so that no
  // old number stays on it.
  eng::Label* xOn = ddx > 0 ? m_east : m_west;
  eng::Label* xOff = ddx > 0 ? m_west : m_east;
  eng::Label* yOn = ddy > 0 ? m_north : m_south;
  eng::Label* yOff = ddy > 0 ? m_south : m_north;
  if (xOn) xOn->text = hundredths(dx);
  if (xOff) xOff->text = "0";
  if (yOn) yOn->text = hundredths(dy);
  if (yOff) yOff->text = "0";

  // The two axes are added, not combined as a distance. With a limit of 0.4, a change of 0.1
  // across and 0.05 up gives 0.15 and stays calm, 0.25 stirs the sleeper, and 0.45 wakes them and
  // loses.
  m_m = dx + dy;
  if (m_m < move_half) {
    if (m_sleeper) m_sleeper->_0();
    if (m_background_black) m_background_black->SetActive(true);
    return true;
  }
  if (m_m < GameValue::MiniGame_DontMove_Move) {
    if (m_sleeper) m_sleeper->_1();
    if (m_background_black) m_background_black->SetActive(false);
    return true;
  }
  if (m_background_black) m_background_black->SetActive(false);
  if (m_sleeper) m_sleeper->_2();
  m_isSuccess = false;
  // This false ends Run's loop at once, so the zero is not taken for the run-out clock that wins.
  m_timer = 0;
  return false;
}

eng::Routine Dontmove::Run() {
  while (Update()) co_await eng::NextFrame{};
  m_isRunning = false;  // from here restart and give-up change nothing
  ShowResult();
  co_await eng::Seconds{1};
  // Released first: the fight or the catch that End queues comes behind the game either way.
  Release(Action::Kind::MiniGameDontmove);
  End();
}

void Dontmove::Fail() {
  // Only a flag is set; the next Update turns it into the loss, so the game ends along the one
  // path through Run.
  if (m_isRunning) m_force_failed = true;
}

void Dontmove::Restart() {
  // Init refills the clock and the baseline for the routine already running, so no second one is
  // started. It does not take back a give-up already pressed.
  if (m_isRunning) Init();
}

void Dontmove::ShowResult() {
  // Keeps ShowHint from bringing the hint back while the result is on screen.
  m_showResult = true;
  if (m_result_text) m_result_text->text = m_isSuccess ? "OK" : Code("minigame_fail");
  if (m_hint_text) m_hint_text->GetNode().SetActive(false);
}

void Dontmove::End() {
  if (m_gameObject) m_gameObject->SetActive(false);
  // Taken out and cleared first, so the outcome is applied once for each PlayGame.
  GameData::Evidence::Data* evidence = m_evidence;
  m_evidence = nullptr;
  if (!evidence) return;  // started from the minigame panel
  if (m_isSuccess) {
    evidence->Get(true);
    return;
  }
  Player::Manager* player = Player::Manager::Instance();
  int affection = player ? player->Affection() : 0;
  // A reference to the member, so a fight found late is kept for the next game. An affection of 70
  // still picks the first fight, 71 the second.
  GameData::Fight::Data*& fight = affection <= 70 ? m_fight1 : m_fight2;
  if (!fight) fight = Manager::FindFight(affection <= 70 ? "폰확인0" : "폰확인1");
  FightOrCaught(fight, evidence, nullptr, m_data);
}

bool Dontmove::IsShown() const {
  return Shown(m_gameObject);
}

std::string Dontmove::StateJson() const {
  // Indexed by the value of Source, and kStates by the sleeper's state, so the order of the words
  // has to follow those values.
  static const char* kSources[] = {"sensor", "pointer", "waiting"};
  static const char* kStates[] = {"calm", "stir", "wake"};
  Source source = IsShown() && !m_showResult ? CurrentSource() : m_baseSource;
  std::string motion = "null";
  std::string asks = "null";
  if (eng::Engine::HasCurrent()) {
    if (eng::Device* device = eng::Engine::Current().GetPlatform().device.get()) {
      motion = Str(MotionName(device->Motion()));
      if (int n = device->MotionAsks(); n >= 0) asks = std::to_string(n);
    }
  }
  // A sleeper that has not played anything yet has state -1, which is reported as "calm" rather
  // than used as an index.
  int state = m_sleeper ? std::max(0, m_sleeper->State()) : 0;
  std::string evidence = m_evidence ? Str(m_evidence->m_name) : std::string("null");
  std::string result =
      m_showResult && m_result_text ? Str(m_result_text->text) : std::string("null");
  return "{\"shown\":" + Bool(IsShown()) + ",\"motion\":" + motion +
         ",\"source\":" + Str(kSources[static_cast<int>(source)]) + ",\"timer\":" + Num(m_timer) +
         ",\"label\":" + Str(LabelText(m_timer_text)) + ",\"baseline\":[" + Num(m_x_ori) + "," +
         Num(m_y_ori) + "],\"reading\":[" + Num(m_reading.x) + "," + Num(m_reading.y) +
         "],\"m\":" + Num(m_m) + ",\"state\":" + Str(kStates[state]) +
         ",\"success\":" + Bool(m_isSuccess) + ",\"giveUp\":" + Bool(m_force_failed) +
         ",\"evidence\":" + evidence + ",\"result\":" + result +
         ",\"hint\":" + Bool(m_hint_text && Shown(&m_hint_text->GetNode())) + ",\"asks\":" + asks +
         "}";
}

// ---- salary -------------------------------------------------------------------------------------

bool Salary::Connect(eng::Node& trans, std::string* error) {
  m_gameObject = &trans;
  std::array<bool, 3> seen{};
  for (int k = 0; k < 3; ++k) {
    eng::Node* envelope = trans.Child(1 + k);
    if (!envelope)
      return Fault(error, PathOf(trans) + ": children 1 to 3 must be the three envelopes");
    const std::string& name = envelope->Name();
    int number = -1;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The number must fill the whole name and lie in 0 to 2 before seen[number] is read. Three
    // envelopes with three different numbers cover them all.
    if (ec != std::errc() || end != name.data() + name.size() || number < 0 || number > 2 ||
        seen[number])
      return Fault(error, PathOf(*envelope) + ": an envelope is named \"0\", \"1\" or \"2\", each once");
    seen[number] = true;
    // Stored by the number in the name, not by child order, since Select uses that number as the
    // index into the amounts.
    m_envelopes[number] = envelope;
    m_select[number] = envelope->Get<eng::Animator>();
  }
  if (!(m_timer_text = LabelOf(trans, 4, "timer", error))) return false;
  eng::Node* reveal = trans.Child(5);
  m_show = reveal ? reveal->Get<eng::Animator>() : nullptr;
  if (!m_show) return Fault(error, PathOf(trans) + " has no reveal with an animator at child 5");
  // The home position is kept because Select moves the reveal sideways to the envelope taken.
  m_show_pos = reveal->LocalPosition();
  reveal->SetActive(false);
  m_reset = trans.Child(6);
  if (!m_reset) return Fault(error, PathOf(trans) + " has no reset button at child 6");
  trans.SetActive(false);
  return true;
}

void Salary::InitData(Manager& manager) {
  m_data = manager.Find("salary");
  // Without a row the amounts keep the values they had.
  if (m_data) m_datas = {m_data->salary_0, m_data->salary_1, m_data->salary_2};
}

void Salary::Init() {
  // Once an envelope is taken the game is decided: a new deal now would let a second envelope be
  // taken and the panel close twice, paying twice.
  if (!m_gameObject || m_isSelect) return;
  m_gameObject->SetActive(true);
  if (Cursor* cursor = Cursor::Instance()) cursor->Off();
  for (int i = 0; i < 3; ++i) {
    int at = Draw(3 - i);
    // Moves the drawn amount to the end, so the undrawn ones stay in front and the next draw is
    // one shorter. Draws of 1, 0, 0 turn A B C into A C B, then C B A, then B A C: the final order
    // is the order of drawing.
    std::rotate(m_datas.begin() + at, m_datas.begin() + at + 1, m_datas.end());
  }
  m_isSelect = false;
  PayMoney = 0;
  m_revealed.clear();
  if (eng::Node* reveal = m_show ? &m_show->GetNode() : nullptr) {
    reveal->SetLocalPosition(m_show_pos);
    reveal->SetActive(false);
  }
  // An envelope opened in the last game closes again (its animator's default state).
  for (eng::Node* envelope : m_envelopes)
    if (envelope) envelope->SetActive(false), envelope->SetActive(true);
  if (m_reset) m_reset->SetActive(true);
  m_timer = GameValue::MiniGame_Salary_Time;
  if (m_timer_text) m_timer_text->text = std::to_string(m_timer);
  // A reset during play only refills m_timer. The routine that is ticking carries on, so the
  // seconds are not counted twice.
  if (!m_isStart) {
    if (s_minigame* host = Host()) {
      m_isStart = true;
      m_ticking = host->StartRoutine(Ticking());
    }
  }
}

eng::Routine Salary::Ticking() {
  while (Timer()) co_await eng::Seconds{1};
  m_isStart = false;
}

bool Salary::Timer() {
  // After a take the clock stops at its next tick without touching the label that Select has
  // cleared.
  if (m_isSelect) return false;
  if (m_timer > 0) {
    --m_timer;
    if (m_timer_text) m_timer_text->text = std::to_string(m_timer);
    return true;
  }
  // A player who does not choose in time is given envelope 0. The amounts were shuffled, so this
  // is a random one of the three.
  Select(0);
  return false;
}

void Salary::Select(int number) {
  if (!m_gameObject || m_isSelect || number < 0 || number > 2) return;
  // Set before anything else happens: from here a second press, the clock and a reset all turn
  // back, and the amount stays fixed until End pays it.
  m_isSelect = true;
  PayMoney = m_datas[number];
  if (m_timer_text) m_timer_text->text.clear();
  if (m_reset) m_reset->SetActive(false);
  if (m_select[number]) m_select[number]->Play("select");
  if (m_show && m_envelopes[number]) {
    eng::Vec3 p = m_show_pos;
    // Only x follows the envelope; height and depth stay as the scene set them.
    p.x = m_envelopes[number]->LocalPosition().x;
    m_show->GetNode().SetLocalPosition(p);
  }
  if (s_minigame* host = Host())
    host->StartRoutine(Waiting());
  else
    End(), Release(Action::Kind::MiniGameSalary);
}

eng::Routine Salary::Waiting() {
  co_await eng::Seconds{2};
  End();
  Release(Action::Kind::MiniGameSalary);
}

void Salary::Show() {
  // Runs when the kShow message arrives. Without an envelope taken there is no amount to reveal,
  // so a message that comes after the panel has closed does nothing.
  if (!m_isSelect || !m_show) return;
  const Data* d = m_data;
  // The animation is chosen by amount, not by envelope, because the shuffle separates the two. If
  // two amounts are equal, the earlier name wins; an amount that matches neither of the first two
  // plays "3".
  m_revealed = d && PayMoney == d->salary_0 ? "1" : d && PayMoney == d->salary_1 ? "2" : "3";
  m_show->GetNode().SetActive(true);
  m_show->Play(m_revealed);
}

void Salary::End() {
  if (m_gameObject) m_gameObject->SetActive(false);
  // A clock still ticking (closed before a take) stops with the game, so the next one has one.
  if (s_minigame* host = Host(); host && m_isStart && host->RoutineRunning(m_ticking))
    host->StopRoutine(m_ticking);
  // The take is remembered and the flag cleared before paying, so a second End pays nothing, and
  // Init will deal again. A panel closed before a take pays nothing either.
  bool taken = m_isSelect;
  m_isSelect = false;
  m_isStart = false;
  if (!taken) return;
  if (Player::Manager* player = Player::Manager::Instance()) player->m_money.Plus(PayMoney);
}

bool Salary::IsShown() const {
  return Shown(m_gameObject);
}

std::string Salary::StateJson() const {
  std::string amounts = "[";
  for (size_t i = 0; i < m_datas.size(); ++i) (amounts += i ? "," : "") += std::to_string(m_datas[i]);
  amounts += "]";
  bool revealShown = m_show && Shown(&m_show->GetNode());
  return "{\"shown\":" + Bool(IsShown()) + ",\"amounts\":" + amounts +
         ",\"timer\":" + std::to_string(m_timer) + ",\"label\":" + Str(LabelText(m_timer_text)) +
         ",\"taken\":" + Bool(m_isSelect) + ",\"pay\":" + std::to_string(PayMoney) +
         ",\"reveal\":" + (revealShown && !m_revealed.empty() ? Str(m_revealed) : "null") + "}";
}

// ---- the voodoo doll ----------------------------------------------------------------------------

bool VoodooDoll::Connect(eng::Node& trans, std::string* error) {
  m_gameObject = &trans;
  m_doll = trans.Child(0);
  if (!m_doll || !m_doll->Get<eng::Animator>())
    return Fault(error, PathOf(trans) + " has no doll with an animator at child 0");
  eng::Node* group = trans.Child(1);
  eng::Node* pool = group ? group->Child(0) : nullptr;
  // An empty group is refused because remainscars reads the scar at index 0 and divides by their
  // number.
  if (!pool || pool->ChildCount() == 0)
    return Fault(error, PathOf(trans) + ": child 1 must hold the scars at its child 0");
  m_scar.clear();
  for (int i = 0; i < pool->ChildCount(); ++i) m_scar.push_back(pool->Child(i));
  eng::Node* figures = trans.Child(2);
  m_man = figures ? figures->Child(0) : nullptr;
  m_woman = figures ? figures->Child(1) : nullptr;
  if (!m_man || !m_woman)
    return Fault(error, PathOf(trans) + ": child 2 must hold the man and the woman figures");
  m_nail = trans.Child(3);
  if (!m_nail) return Fault(error, PathOf(trans) + " has no pin at child 3");
  if (!trans.Child(4)) return Fault(error, PathOf(trans) + " has no close button at child 4");
  m_blood = trans.Child(5);
  if (!m_blood) return Fault(error, PathOf(trans) + " has no blood mark at child 5");
  // Scars and panel start hidden whatever state the scene was saved in.
  disabledscar();
  trans.SetActive(false);
  return true;
}

void VoodooDoll::activeman() {
  m_woman->SetActive(false);
  m_man->SetActive(true);
  // The animator of the figure on show, which StabDoll plays on each stab.
  m_partner = m_man->Get<eng::Animator>();
}

void VoodooDoll::activewoman() {
  m_man->SetActive(false);
  m_woman->SetActive(true);
  m_partner = m_woman->Get<eng::Animator>();
}

void VoodooDoll::disabledNail() {
  if (m_nail) m_nail->SetActive(false);
}

void VoodooDoll::disabledscar() {
  for (eng::Node* scar : m_scar) scar->SetActive(false);
  // The next scar is the first again, in step with all of them being hidden.
  m_scar_cur = 0;
}

bool VoodooDoll::IsFatal() {
  Player::Manager* player = Player::Manager::Instance();
  auto* ledger = GameData::Evidence::Manager::Instance();
  // Both conditions are needed: affection of at least 100 and an importance count of 3 or more. A
  // missing player or ledger means not fatal.
  return player && ledger && player->Affection() >= 100 && ledger->GetImportanceCount() > 2;
}

void VoodooDoll::Play() {
  if (!m_gameObject) return;
  disabledNail();
  m_gameObject->SetActive(true);
  if (Cursor* cursor = Cursor::Instance()) cursor->Off();
  Player::Manager* player = Player::Manager::Instance();
  // The figure is the partner, so a male player, or no player manager, shows the woman.
  if (!player || player->isMan)
    activewoman();
  else
    activeman();
  // The blood mark announces that a stab now would be fatal. StabDoll asks IsFatal again for
  // itself, so the mark decides nothing.
  m_blood->SetActive(IsFatal());
}

void VoodooDoll::remainscars(eng::Vec3 pos) {
  // The scars are used in a ring. With three of them, stabs use 0, 1, 2 and then 0 again, so the
  // oldest mark moves to the new place instead of a new node being made.
  eng::Node* scar = m_scar[m_scar_cur];
  eng::Vec3 at = scar->Position();
  scar->SetActive(true);
  // The pointer gives x and y only; the scar keeps its own z and with it its depth in the scene.
  scar->SetPosition({pos.x, pos.y, at.z});
  // A scar used before still carries its old age, and without this it would vanish early or on its
  // next update.
  if (auto* timer = scar->Get<s_mini_voodoodoll_scar>()) timer->cur_time = 0;
  m_scar_cur = (m_scar_cur + 1) % static_cast<int>(m_scar.size());
}

void VoodooDoll::StabDoll(eng::Vec3 pos) {
  if (!IsShown()) return;
  eng::Vec3 at = m_nail->Position();
  m_nail->SetActive(true);
  m_nail->SetPosition({pos.x, pos.y, at.z});
  if (m_partner) m_partner->Play("1");
  remainscars(pos);
  if (!IsFatal()) return;
  // The panel is closed and its queue step released before the ending is asked for.
  End();
  Action::Scene::GoEnding("동반자살");
}

void VoodooDoll::End() {
  if (m_gameObject) m_gameObject->SetActive(false);
  auto* items = GameData::Item::Manager::Instance();
  // The curse needs a doll in hand: a doll opened without one (the developer panel) must not
  // leave one behind.
  GameData::Item::VoodooDoll* doll = items ? items->Doll() : nullptr;
  // Sets the doll's code to 2, which IsAffected later turns back to 1 while reporting the curse
  // once. This happens on closing, whether or not the doll was stabbed.
  if (doll && doll->IsGet()) doll->AffectPartener();
  disabledscar();
  Release(Action::Kind::MiniGameVoodooDoll);
}

bool VoodooDoll::IsShown() const {
  return Shown(m_gameObject);
}

std::string VoodooDoll::StateJson() const {
  auto xy = [](const eng::Node* n) {
    eng::Vec3 p = n->Position();
    return "[" + Num(p.x) + "," + Num(p.y) + "]";
  };
  std::string figure = "null";
  // Shown also looks at the parents, so a closed panel reports no figure even though one is still
  // switched on inside it.
  if (Shown(m_man)) figure = Str("man");
  if (Shown(m_woman)) figure = Str("woman");
  std::string scars = "[";
  for (size_t i = 0; i < m_scar.size(); ++i)
    (scars += i ? "," : "") += m_scar[i]->ActiveSelf() ? xy(m_scar[i]) : std::string("null");
  scars += "]";
  return "{\"shown\":" + Bool(IsShown()) + ",\"figure\":" + figure +
         ",\"blood\":" + Bool(Shown(m_blood)) +
         ",\"pin\":" + (m_nail && Shown(m_nail) ? xy(m_nail) : std::string("null")) +
         ",\"scarCur\":" + std::to_string(m_scar_cur) + ",\"scars\":" + scars + "}";
}

// ---- the frame ----------------------------------------------------------------------------------

bool Manager::LoadXml(std::string* error) {
  // Clearing destroys the rows that the games point to, so InitData has to run again after each
  // load.
  m_dic.clear();
  if (!TextData::Manager::HasInstance() || !TextData::Manager::Instance().m_miniGame)
    return Fault(error, "the \"minigame\" table is not loaded");
  for (const auto& row : TextData::Manager::Instance().m_miniGame->m_list) {
    Data d;
    d.m_name = row.m_game_name;
    // Points into the text table instead of copying, so the table has to outlive these rows.
    d.failmessage = &row.m_fail;
    d.salary_0 = row.Amount(0);
    d.salary_1 = row.Amount(1);
    d.salary_2 = row.Amount(2);
    m_dic[row.m_game_name] = d;
  }
  // These three names are the ones InitData looks up. The voodoo doll has no row, so none is asked
  // for.
  for (const char* need : {"number", "dontmove", "salary"})
    if (!m_dic.count(need))
      return Fault(error, std::string("the \"minigame\" table has no row \"") + need + "\"");
  return true;
}

bool Manager::Connect(eng::Node& trans, std::string* error) {
  m_root = &trans;
  // The script on the root carries the routines of the games, so a scene without it is refused
  // here.
  m_host = trans.Get<s_minigame>();
  if (!m_host) return Fault(error, PathOf(trans) + " has no s_minigame script");
  eng::Node* number = trans.Child(0);
  eng::Node* salary = trans.Child(1);
  eng::Node* dontmove = trans.Child(2);
  eng::Node* voodoo = trans.Child(3);
  if (!number || !salary || !dontmove || !voodoo)
    return Fault(error, PathOf(trans) +
                            " must hold the number lock, salary, don't move and "
                            "voodoo doll (children 0 to 3)");
  // Stops at the first panel that fails, so `error` names that one and the panels after it stay
  // unconnected.
  return m_number.Connect(*number, error) && m_salary.Connect(*salary, error) &&
         m_dontmove.Connect(*dontmove, error) && m_voodoodoll.Connect(*voodoo, error);
}

void Manager::InitData() {
  m_number.InitData(*this);
  m_dontmove.InitData(*this);
  m_salary.InitData(*this);
}

const Data* Manager::Find(std::string_view name) const {
  auto it = m_dic.find(name);
  return it == m_dic.end() ? nullptr : &it->second;
}

GameData::Fight::Data* Manager::FindFight(std::string_view situation) {
  // Null both without the fight manager and for an unknown situation; the games fall back on the
  // catch in either case.
  GameData::Fight::Manager* fights = GameData::Fight::Manager::Instance();
  return fights ? fights->Find(situation) : nullptr;
}

std::string Manager::StateJson() const {
  return "{\"number\":" + m_number.StateJson() + ",\"dontmove\":" + m_dontmove.StateJson() +
         ",\"salary\":" + m_salary.StateJson() + ",\"voodoo\":" + m_voodoodoll.StateJson() + "}";
}

}  // namespace MiniGame

// ---- scripts ------------------------------------------------------------------------------------

namespace {
MiniGame::Manager* Games() {
  return MiniGame::Manager::Instance();
}
void PressedLook(eng::Node& node, bool down) {
  // Child 0 holds the pressed look. A button without children simply shows none.
  if (eng::Node* look = node.Child(0)) look->SetActive(down);
}
}  // namespace

ENG_SCRIPT(s_minigame);

void s_mini_touch::OnEnable() {
  // A panel can close while a button is still held, so the pressed look is cleared whenever the
  // button comes back.
  PressedLook(GetNode(), false);
}
void s_mini_touch::OnPress() {
  PressedLook(GetNode(), true);
}
void s_mini_touch::OnReleaseAny() {
  PressedLook(GetNode(), false);
}
ENG_SCRIPT(s_mini_touch);

void s_mini_number_key::OnRelease() {
  MiniGame::Manager* games = Games();
  if (!games) return;
  MiniGame::Number& number = games->m_number;
  // The key is recognised by its node. Its place on the keypad says nothing, because Deal moves
  // the nodes around while m_digits stays with them.
  for (int k = 0; k < 10; ++k)
    if (number.m_numbers[k] == &GetNode()) return number.SelectNumber(number.m_digits[k]);
}
ENG_SCRIPT(s_mini_number_key);

void s_mini_number_restart::OnRelease() {
  if (MiniGame::Manager* games = Games()) games->m_number.Restart();
}
ENG_SCRIPT(s_mini_number_restart);

void s_mini_dontmove_fail::OnRelease() {
  if (MiniGame::Manager* games = Games()) games->m_dontmove.Fail();
}
ENG_SCRIPT(s_mini_dontmove_fail);

void s_mini_dontmove_restart::OnRelease() {
  if (MiniGame::Manager* games = Games()) games->m_dontmove.Restart();
}
ENG_SCRIPT(s_mini_dontmove_restart);

namespace {
MiniGame::Salary* TheSalary() {
  MiniGame::Manager* games = Games();
  return games ? &games->m_salary : nullptr;
}
MiniGame::VoodooDoll* TheDoll() {
  MiniGame::Manager* games = Games();
  return games ? &games->m_voodoodoll : nullptr;
}
}  // namespace

void s_mini_salary_envelope::OnRelease() {
  MiniGame::Salary* salary = TheSalary();
  if (!salary) return;
  for (int n = 0; n < 3; ++n)
    if (salary->m_envelopes[n] == &GetNode()) return salary->Select(n);
}
ENG_SCRIPT(s_mini_salary_envelope);

void s_mini_salary_reset::OnRelease() {
  // The same Init that opens the game; it refuses by itself once an envelope is taken.
  if (MiniGame::Salary* salary = TheSalary()) salary->Init();
}
ENG_SCRIPT(s_mini_salary_reset);

void s_mini_salary_show::Describe(eng::ScriptDesc<s_mini_salary_show>& d) {
  d.message(kShow, &s_mini_salary_show::Show);
}
void s_mini_salary_show::Show() {
  if (MiniGame::Salary* salary = TheSalary()) salary->Show();
}
ENG_SCRIPT(s_mini_salary_show);

void s_mini_voodoodoll_doll::OnPress() {
  MiniGame::VoodooDoll* doll = TheDoll();
  // A press on a closed panel must not play the animation or stab.
  if (!doll || !doll->IsShown()) return;
  // Played before the stab, since a fatal stab closes the panel inside StabDoll.
  if (auto* anim = GetNode().Get<eng::Animator>()) anim->Play("hurt");
  doll->StabDoll(eng::Engine::Current().GetInput().world);
}
ENG_SCRIPT(s_mini_voodoodoll_doll);

void s_mini_voodoodoll_scar::Describe(eng::ScriptDesc<s_mini_voodoodoll_scar>& d) {
  // Both times are registered as fields under these names, so scene data can refer to them;
  // renaming one breaks that link.
  d.field("cur_time", &s_mini_voodoodoll_scar::cur_time);
  d.field("max_time", &s_mini_voodoodoll_scar::max_time);
}
void s_mini_voodoodoll_scar::Update() {
  cur_time += eng::Engine::Current().GetTime().dt;
  // The age is not reset here; remainscars sets it to 0 when it uses the scar again.
  if (cur_time > max_time) GetNode().SetActive(false);
}
ENG_SCRIPT(s_mini_voodoodoll_scar);

void s_mini_voodoodoll_close::OnRelease() {
  MiniGame::VoodooDoll* doll = TheDoll();
  // The test for an open panel keeps a second release from running End again, which would move the
  // queue on twice.
  if (doll && doll->IsShown()) doll->End();
}
ENG_SCRIPT(s_mini_voodoodoll_close);

ENG_SCRIPT(s_mini_voodoodoll_nail);
