#pragma once
// Where the player's truck stands with its trailer, and what the coupling key does about it.
//
//   Coupled    a trailer hangs on the truck's tow bar: the key uncouples it, except in the
//              first seconds after the trailer coupled itself on touch (backing in, a
//              pick-up): a player who backs in and presses the key means "couple", so the
//              press keeps it coupled
//   InReach    an uncoupled trailer's coupling is within `kReach` of the tow bar: the key
//              couples the nearest one
//   Uncoupled  a trailer stands in the scene, farther away: the key tells the player to back
//              up to it
//   None       no player vehicle, or no active trailer in the scene
//
// Reads the enabled TrailerHitch components of the world; allocates nothing.
#include <string_view>

namespace hw {

class PlayerVehicle;
class TrailerHitch;
class World;

enum class CouplingKind { None, Uncoupled, InReach, Coupled };

struct CouplingState {
    CouplingKind kind = CouplingKind::None;
    TrailerHitch* trailer = nullptr;  // the coupled one, else the nearest
    float distance = 0;               // tow bar to that trailer's coupling, metres
    bool justCoupled = false;         // coupled on touch within the last kConfirmSeconds
};

enum class CouplingPress { Coupled, Uncoupled, KeptCoupled, NothingInReach, NoVehicle };

namespace TrailerCoupling {
inline constexpr float kReach = 4.0f;           // metres between tow bar and coupling
inline constexpr double kConfirmSeconds = 3.0;  // real seconds a touch coupling takes a press as "couple"

CouplingState Read(const World& world);
// The coupling key (H, the pad's Y): what the player means in the state above. Logs the
// outcome; a press with nothing in reach leaves a notice for the screen.
CouplingPress Press(const World& world);
std::string_view Name(CouplingPress press);
}  // namespace TrailerCoupling

}  // namespace hw
