/*
 * Shows and hides the text panel of the InfoMessage queue step: Open fills it, and a press reaches
 * Close through s_ui_infomess.
 */
#include "game/views/info_message.h"

#include "engine/scene/components.h"
#include "game/queue/step_queue.h"
#include "game/views/view_manager.h"

namespace GameUI {

void InfoMessage::Connect(eng::Node& view) {
  m_gameObject = &view;
  eng::Node* text = view.Child(1);
  m_text = text ? text->Get<eng::Label>() : nullptr;
}

void InfoMessage::Open(const std::string& text) {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  if (m_text) m_text->text = text;
}

// Next goes to the queue even with no view connected: Open shows nothing then, but closing still
// reports the step as done.
void InfoMessage::Close() {
  if (m_gameObject) m_gameObject->SetActive(false);
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::InfoMessage);
}

bool InfoMessage::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

std::string InfoMessage::Text() const {
  return m_text ? m_text->text : std::string();
}

}  // namespace GameUI

void s_ui_infomess::OnPress() {
  if (GameUI::Manager* views = GameUI::Manager::Instance()) views->m_infoMessage.Close();
}

ENG_SCRIPT(s_ui_infomess);
