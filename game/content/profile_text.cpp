/*
 * Keeps one diagnostic label for the whole process: Connect() picks it from the scene, and Log()
 * writes nothing until that has succeeded.
 */
#include "game/content/profile_text.h"

#include "engine/scene/components.h"
#include "engine/scene/node.h"

namespace {
std::unique_ptr<ProfileText>& Slot() {
  static std::unique_ptr<ProfileText> instance;
  return instance;
}
}  // namespace

ProfileText& ProfileText::Create() {
  if (!Slot()) Slot() = std::make_unique<ProfileText>();
  return *Slot();
}

ProfileText* ProfileText::Instance() {
  return Slot().get();
}
void ProfileText::Destroy() {
  Slot().reset();
}

void ProfileText::Connect(eng::Node& trans) {
  m_node = trans.Child(1);
  // A missing child or label leaves m_text null, which Log() tests first.
  m_text = m_node ? m_node->Get<eng::Label>() : nullptr;
  if (m_text) m_text->text.clear();
}

void ProfileText::Log(std::string_view text) {
  if (!m_text || !m_node || !m_node->ActiveInHierarchy()) return;
  m_text->text = std::string(text);
}
