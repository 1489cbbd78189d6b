#pragma once
// Registers TweenAnimation and the TweenStep record with the type registry. Safe to call more
// than once.
namespace hw {
void RegisterTweenTypes();
}
