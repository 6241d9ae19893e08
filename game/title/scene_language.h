// The scene's fixed texts in the display language: each label's font pair, and the text of every
// label named after an image-text key. The title's language switch runs these passes in slices;
// the development entry runs them at once.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Assets;
class Label;
class Node;
}  // namespace eng

namespace game {

// Walks every label under `root`, inactive ones too. `language` is "korean" or "japanese".
// Returns how many labels took an image text.
int ApplySceneLanguage(eng::Node& root, const eng::Assets& assets, const std::string& language);

// The font pair a language switch replaces and the pair it puts in their place.
struct LanguageFonts {
  int fromFirst = -1, fromSecond = -1, toFirst = -1, toSecond = -1;
};
LanguageFonts FontsFor(const eng::Assets& assets, const std::string& language);
// The first font becomes the new first, the second the new second; any other font stays.
void SwitchFont(eng::Label& label, const LanguageFonts& fonts);
// Every label under `root`, inactive ones too, in the engine's order: the passes that run in
// slices walk this list.
std::vector<eng::Label*> SceneLabels(eng::Node& root);
// Writes the image text named by the label's node, if there is one; false when there is none.
bool WriteImageText(eng::Label& label, const std::string& language);

}  // namespace game
