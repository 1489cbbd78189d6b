#pragma once
// The game's own interface icons, drawn by code: the coin, and the fuel, repair, pause, home,
// restart and radio glyphs (white, tinted where they are shown).

namespace hw {

// Registers every icon above with the platform's sprites (nothing is drawn here). Idempotent.
void RegisterGameIcons();

}  // namespace hw
