// Anchor of the game library; the game's subsystems add their own files beside it.
namespace game {
int ModuleAnchor() { return 0; }
}  // namespace game
