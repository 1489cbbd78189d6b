#pragma once
// The game's own interface icons, drawn by code: the coin, and the fuel, repair, pause, home,
// restart and radio glyphs (white, tinted where they are shown), and the game's own coloured
// icon "app_icon" (the desktop menu's and the package's; tools export it at each size).

namespace hw {

// Registers every icon above with the platform's sprites (nothing is drawn here). Idempotent.
void RegisterGameIcons();

}  // namespace hw
