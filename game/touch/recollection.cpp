/*
 * Answers a press on a recollection with a line of its text. The press is refused while the step
 * queue waits, at midnight and on a date; after that the node's own name picks the record. A
 * record with a paragraph moves on through its statement, any other gives a thought. The place's
 * Recollection holds a period number that Create moves on, and each script compares it with the
 * number it last saw.
 */
#include "game/touch/recollection.h"

#include "engine/app/engine.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/story/recollect.h"
#include "game/touch/cursor.h"

namespace Touch {

void Recollection::Create() {
  Show(true);
  // Only the change matters to s_recollect, so the step from 99 back to 0 starts a new period like
  // any other.
  count = count >= 99 ? 0 : count + 1;
}

bool Recollection::IsTouch() {
  Player::Manager* p = Player::Manager::Instance();
  if (p && p->m_situation.IsDate()) return false;
  return Data::IsTouch();
}

std::string Recollection::StateFields() const {
  return ",\"count\":" + std::to_string(count);
}

}  // namespace Touch

namespace {

std::string Code(std::string_view key) {
  return TextData::Manager::HasInstance() ? TextData::Manager::Instance().Code(key)
                                          : std::string(key);
}

int Pick3() {
  return eng::Engine::HasCurrent() ? eng::Engine::Current().GetRandom().Range(0, 3) : 0;
}

}  // namespace

ENG_SCRIPT(s_recollect);

void s_recollect::OnPress() {
  Cursor* cursor = Cursor::Instance();
  auto refuse = [cursor](std::string_view key) {
    if (cursor) cursor->X(Code(key));
  };
  Action::Manager* queue = Action::Manager::Instance();
  if (queue && queue->isWait()) return refuse("touch_wait");
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  if (flow && flow->IsMidnight()) return refuse("touch_midnight");
  Player::Manager* player = Player::Manager::Instance();
  if (player && player->m_situation.IsDate()) return refuse("touch_date");

  // The node sits two levels below its place: place, then the touchable, then this object. Both
  // names are needed to find the touchable.
  eng::Node& node = GetNode();
  eng::Node* parent = node.Parent();
  eng::Node* place = parent ? parent->Parent() : nullptr;
  Touch::Manager* touches = Touch::Manager::Instance();
  recollect = touches && place && parent
                  ? touches->GetAs<Touch::Recollection>(place->Name(), parent->Name())
                  : nullptr;
  auto* recollections = GameData::Recollect::Manager::Instance();
  GameData::Recollect::Data* data = recollections ? recollections->Find(node.Name()) : nullptr;
  // Three lines are the minimum because Pick3 indexes 0 to 2 without a further check.
  if (!data || data->m_mess.size() < 3) {
    std::string think = Code("touch_object_nothing");
    if (auto at = think.find("{0}"); at != std::string::npos) think.replace(at, 3, node.Name());
    Action::Scene::Think(think);
    return;
  }
  if (cursor) cursor->O(data->m_callName ? data->m_callName->GetText(true) : data->m_eng);

  if (data->HasParagraph()) {
    // The count is one-based: a count of 2 reads m_mess[1]. After a successful Touch it is read
    // again for the popup.
    if (data->TouchToday()) {
      Action::Scene::Remind(data->m_mess[size_t(data->GetCount() - 1)].String());
    } else if (data->Touch()) {
      message = data->m_mess[size_t(data->GetCount() - 1)].String();
      if (auto& hand = GameData::Recollect::Hooks::Get().popupMessage) hand(message);
    } else {
      Action::Scene::Remind(data->m_mess[size_t(Pick3())].String());
    }
    return;
  }
  int period = recollect ? recollect->count : 0;
  if (current != period) {
    current = period;
    Action::Scene::Remind(data->m_mess[size_t(Pick3())].String());
  } else {
    Action::Scene::Remind(data->m_mess[0].String());
  }
}
