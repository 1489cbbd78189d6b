/*
 * Registers the hud types by name, MinimapRoad as a record since it is plain data held in
 * Minimap's road list, not a component.
 */
#include "hud/HudTypes.h"

#include "hud/CouplingSign.h"
#include "hud/GuidanceDisplay.h"
#include "hud/Minimap.h"
#include "hud/RouteRibbon.h"

namespace hw {

void RegisterHudTypes() {
    RegisterRecord<MinimapRoad>("MinimapRoad");
    RegisterType<Minimap>("Minimap");
    RegisterType<GuidanceArrow>("GuidanceArrow");
    RegisterType<GuidanceDisplay>("GuidanceDisplay");
    RegisterType<RouteRibbon>("RouteRibbon");
    RegisterType<CouplingSign>("CouplingSign");
}

}  // namespace hw
