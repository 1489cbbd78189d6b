#pragma once
namespace hw {
// Registers the task behaviours (checkpoint, parking and delivery tasks, the guidance arrow, the
// cargo markers) with the type registry.
void RegisterTaskTypes();
}  // namespace hw
