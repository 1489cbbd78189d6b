#pragma once
// Registers PathSpline, PathGate, PathProjector and the PathTriggerGroup record with the type
// registry. Safe to call more than once.
namespace hw {
void RegisterSplineTypes();
}
