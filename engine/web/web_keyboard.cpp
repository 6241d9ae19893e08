/*
 * Passes the keyboard calls to the page's hidden text input; nothing is cached here, so text and
 * status are read afresh on each call.
 */
#include "engine/web/web_keyboard.h"

#include "engine/web/web_js.h"

namespace eng::web {

void WebKeyboard::Open(const std::string& initial) {
  eighteen_js_keyboard_open(initial.c_str());
}

void WebKeyboard::Close() {
  eighteen_js_keyboard_close();
}

std::string WebKeyboard::Text() {
  return ReadJsString(eighteen_js_keyboard_text);
}

KeyboardStatus WebKeyboard::Status() {
  switch (eighteen_js_keyboard_status()) {
    case 1:
      return KeyboardStatus::Visible;
    case 2:
      return KeyboardStatus::Done;
    case 3:
      return KeyboardStatus::Canceled;
    // Any other number, 0 included, reads as Closed.
    default:
      return KeyboardStatus::Closed;
  }
}

}  // namespace eng::web
