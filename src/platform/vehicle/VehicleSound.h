#pragma once
// The sound of a truck, made from its PlayerVehicle's own state and its contacts. Sits on the
// truck's object, beside the PlayerVehicle.
//
//   engine     two loops of one engine, unloaded and pulling, played at the pitch of the engine's
//              revs (rpm / engineClipRpm) and blended by the load (the throttle the engine
//              answers); a gear change drops the revs and lets go of the load for a moment; it
//              idles when the truck stands, coughs while the tank is dry and falls silent
//              (winding down) when the engine is stopped
//   scrub      tyres sliding: wheels past their grip, or the truck moving sideways
//   beeper     while the truck backs up
//   horn       while the driver holds the horn (VehicleInput::horn)
//   air brake  the brakes' air let out when the truck comes to a stop under the brake
//   coupling   the clunk of a trailer coupled or uncoupled (TrailerHitch calls PlayCoupling)
//   knocks     a hit on something solid, louder the harder the hit: a light knock for small
//              things (cones, barrels, crates), a clang for posts and barriers, a crash for walls
//              and buildings; a hard hit shakes the follow camera
//
// Every sound plays through the mixer group `group` ("SFX": the effects slider). The loops run
// from OnEnable to OnDisable and are only modulated each frame (no allocation); they are silent
// while the game is paused (time scale 0).
#include <array>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class AudioService;
class PlayerVehicle;

class VehicleSound : public Behaviour {
public:
    static void Describe(TypeBuilder<VehicleSound>& t);

    // ---- scene fields
    std::string group = "SFX";
    ClipPtr engineClip, engineLoadClip, scrubClip, beeperClip, hornClip;  // loops
    ClipPtr airBrakeClip, couplingClip, impactLightClip, impactMetalClip, impactHeavyClip;
    float engineClipRpm = 1200;  // the revs the engine loops were made at
    float engineVolume = 0.6f;   // at the rev limit under full load
    float scrubVolume = 0.55f;
    float beeperVolume = 0.4f;
    float hornVolume = 0.85f;
    float airBrakeVolume = 0.55f;
    float couplingVolume = 0.8f;
    float impactVolume = 1.0f;   // of the hardest knock
    float minImpactSpeed = 1.2f; // m/s of closing speed below which a touch makes no knock
    float hardImpactSpeed = 7;   // m/s of closing speed for a knock at full strength
    float shakeFrom = 0.4f;      // knock strength (0..1) from which the camera shakes

    // ---- what it plays now (for the play screen's tests and the play scripts)
    struct Levels {
        float engine = 0;      // volume of the unloaded loop, 0..1
        float engineLoad = 0;  // volume of the pulling loop
        float enginePitch = 0; // pitch of both (1 = engineClipRpm)
        float scrub = 0, beeper = 0, horn = 0;
    };
    const Levels& levels() const { return levels_; }
    // The strength (0..1) of the last knock, and how many there were.
    float lastImpact() const { return lastImpact_; }
    int impacts() const { return impacts_; }

    // ---- events
    void PlayCoupling();
    // A knock of `strength` 0..1 of a kind: 0 light, 1 metal, 2 heavy. Shakes the camera when hard.
    void PlayImpact(float strength, int kind);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLateFrame() override;
    void OnCollisionEnter(Collision& collision) override;
    ~VehicleSound() override;

private:
    enum Loop { kEngineLoop, kEngineLoadLoop, kScrubLoop, kBeeperLoop, kHornLoop, kLoops };
    AudioService* Live();
    void Start();
    void Release();
    void SetLoop(Loop loop, float volume, float pitch);
    PlayerVehicle* Vehicle();

    std::weak_ptr<AudioService> service_;
    std::array<AudioSourceHandle, kLoops> loops_{};
    std::array<bool, kLoops> playing_{};
    std::array<std::array<float, 2>, kLoops> sent_{};  // the volume and pitch last given each loop
    AudioSourceHandle shots_;
    Ref<PlayerVehicle> vehicle_;
    Levels levels_;
    float rpm_ = 0, load_ = 0, slide_ = 0;
    float running_ = 0;     // 0..1: the engine's note fades in and out with the engine
    float shiftDip_ = 0;    // seconds of a gear change left
    int gear_ = 1;
    bool brakeArmed_ = false;
    double reserveClock_ = 0;
    float lastImpact_ = 0;
    int impacts_ = 0;
    double lastImpactTime_ = -1;
};

}  // namespace hw
