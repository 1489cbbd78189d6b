#pragma once
// The play screen's own pieces (above the gameplay and the tasks, whose state they show): the
// minimap, the guidance arrow and readout, the route drawn on the road.
namespace hw {
void RegisterHudTypes();
}
