// `eighteen run`: boots a scene headless and plays a script of touches, waits and dumps.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {
class Harness;
}

namespace tool {

// `eighteen run [options] SCRIPT`; args exclude "eighteen run". Returns the exit status.
int RunMain(const std::vector<std::string>& args);

// Plays script text on a harness. On failure returns false with "name:line: what".
bool PlayScript(eng::Harness& harness, const std::string& script, const std::string& name,
                std::string* error);

// The active scene tree and the published game state, as written by `dump`.
nlohmann::json Dump(eng::Harness& harness);

}  // namespace tool
