// The developer switch: testing aids a player never sees (the minigame panel in the settings, and
// later the developer tools). Off by default; on with "?devtools=1" in the browser and with
// `eighteen run --dev-tools` headless. The developer tools add their own switches beside Tools().
#pragma once

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace DevTools {

class Switch {
 public:
  // The developer aids show.
  static bool Tools() { return Flags().tools; }
  static void SetTools(bool on) { Flags().tools = on; }
  // Testing aid, only while the tools are on: every recollection counts as obtained, so the
  // voodoo doll's icon asks for revenge. "&allwritten=1" in the browser, `eighteen run
  // --all-written` headless.
  static bool AllWritten() { return Flags().allWritten; }
  static void SetAllWritten(bool on) { Flags().allWritten = on; }
  // The page's own wish: in the browser "?devtools=1" turns the switch on; elsewhere nothing
  // changes (the run tool sets it from its flag).
  static void FromPage() {
#ifdef __EMSCRIPTEN__
    if (emscripten_run_script_int(
            "new URLSearchParams(window.location.search).get('devtools') === '1' ? 1 : 0") != 0)
      SetTools(true);
    if (emscripten_run_script_int(
            "new URLSearchParams(window.location.search).get('allwritten') === '1' ? 1 : 0") != 0)
      SetAllWritten(true);
#endif
  }

 private:
  struct State {
    bool tools = false;
    bool allWritten = false;
  };
  static State& Flags() {
    static State s;
    return s;
  }
};

}  // namespace DevTools
