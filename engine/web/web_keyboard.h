// The on-screen keyboard as a focused, hidden text input of the page.
#pragma once

#include "engine/platform/services.h"

namespace eng::web {

// Enter or leaving the field finishes (Done); Escape cancels.
class WebKeyboard : public Keyboard {
 public:
  void Open(const std::string& initial) override;
  void Close() override;
  std::string Text() override;
  KeyboardStatus Status() override;
};

}  // namespace eng::web
