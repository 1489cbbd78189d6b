/*
 * Enters the play scene's behaviours and one data record in the type registry, each under a string
 * that equals its C++ name.
 */
#include "gameplay/GameplayTypes.h"

#include "gameplay/AttachTriggerManager.h"
#include "gameplay/CoinsManager.h"
#include "gameplay/FloatinhText.h"
#include "gameplay/FuelGauge.h"
#include "gameplay/NitroGauge.h"
#include "gameplay/FuelRepairManager.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerSpawner.h"
#include "gameplay/TriggerEvent.h"
#include "gameplay/TriggerManager.h"

namespace hw {

void RegisterGameplayTypes() {
    RegisterType<GameController>("GameController");
    RegisterType<PlayerSpawner>("PlayerSpawner");
    RegisterType<FuelRepairManager>("FuelRepairManager");
    RegisterType<FuelGauge>("FuelGauge");
    RegisterType<NitroGauge>("NitroGauge");
    RegisterType<FloatinhText>("FloatinhText");
    RegisterType<TriggerManager>("TriggerManager");
    RegisterType<CoinsManager>("CoinsManager");
    RegisterType<AttachTriggerManager>("AttachTriggerManager");
    RegisterType<TriggerEvent>("TriggerEvent");
    // LevelData goes in as a record, not a behaviour: it holds the plain values of one entry in
    // LevelManager's `levels` list, whose Describe follows in the next registration.
    RegisterRecord<LevelData>("LevelData");
    RegisterType<LevelManager>("LevelManager");
}

}  // namespace hw
