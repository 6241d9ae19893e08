// The scene's fixed texts in the display language: each label's font pair, and the text of every
// label named after an image-text key. The title's language switch runs these passes in slices;
// the development entry runs them at once.
#pragma once

#include <string>

namespace eng {
class Assets;
class Node;
}  // namespace eng

namespace game {

// Walks every label under `root`, inactive ones too. `language` is "korean" or "japanese".
// Returns how many labels took an image text.
int ApplySceneLanguage(eng::Node& root, const eng::Assets& assets, const std::string& language);

}  // namespace game
