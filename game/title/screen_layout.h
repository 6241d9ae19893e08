// Fitting the 16 × 9 playfield to any screen: letterbox bars on narrower screens; on wider ones
// more world at the sides and full-screen pictures and touch areas widened. The half-width seen is
// published as GameValue::Camera_Helf.
#pragma once

namespace eng {
class Engine;
class Node;
}  // namespace eng

namespace Layout {

constexpr float kReference = 16.0f / 9.0f;

// The camera and letterbox for aspect ratio `r` (width / height); returns the camera half-height.
float ApplyCamera(eng::Engine& engine, eng::Node* letterbox, float r);
// Widens every full-screen (16 × 9) picture, sprite and box touch area under `mainGame`, inactive
// ones too, and the loading band, to the real width; nothing on screens narrower than 16:9.
void WidenFullScreen(eng::Node& mainGame, float r, float halfHeight);
// On screens wider than 16:9 the top bar's side controls move outwards by up to (r − 16/9) × 4.5
// units each, but never into the screen's safe-area insets (`insetUnits`, the larger of the left
// and right ones, in world units), and its panel widens with them. Returns the distance moved.
// Safe to call again: each call replaces the previous move.
float SpreadTopBar(eng::Node& topBar, float r, float halfHeight, float insetUnits);
// All of it, for the running engine's screen.
void Apply(eng::Engine& engine);

}  // namespace Layout
