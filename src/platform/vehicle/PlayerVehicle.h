#pragma once
// The player's truck: a raycast vehicle with an engine torque curve, an automatic gearbox,
// steering, brakes, a handbrake and a fuel tank. Sits on an object with a Rigidbody.
//
// Input arrives through SetInput (an input layer sets it each frame; it holds until replaced).
// SetBrakeInput overrides the brake for the next fixed step only: values up to 1 press the brake
// pedal that far, values far above 1 (50000, say) mean "brake as hard as possible now" and lock
// the wheels, limited by the tyres' grip only (so any value is numerically safe). The throttle
// is ignored during that step; from the step after, the player's own input drives again.
//
// What makes it feel like a loaded truck rather than a toy: the tyres' rolling resistance and
// the air hold it back at every speed, and with the throttle released the engine brakes through
// the gear it is in (the gearbox shifts down as the truck slows), so a truck let go on flat road
// coasts to a stop in half a minute; rolling either way, in any gear, reverse included. The
// engine gives at most its torque and at most its power (`maxPowerKw`): a higher torque pulls
// harder off the line, but the pull at speed is the power's. Reverse is slow (`reverseTopSpeedKmh`
// alone, `towingReverseTopSpeedKmh` with a trailer coupled); rolling back faster than that, the
// truck brakes itself down to it. The body drag of the Rigidbody comes on top of all this; the
// game sets it (500 holds the truck in place, 0.01 adds next to nothing).
//
// The drive pedal brakes against the way the truck rolls (forwards held while it rolls back,
// back while it rolls forwards). Held on, it keeps the truck standing where it stopped; it
// drives the other way once released and pressed again, or once held `changeWaySeconds` with the
// truck standing (pedalBraking() tells while it brakes or holds). So a player braking to a stop
// on the reverse key does not roll back at once. Every input (keys, on-screen buttons, a pad,
// a script) drives through it alike.
//
// Hill hold: below `holdBelowKmh`, with the throttle released, the brakes hold the truck where it
// stands, on any slope its tyres can grip (the tyres' static friction takes the slope's pull, so
// it does not creep). The throttle releases it.
//
// Nitro: while the input asks for it and the charge lasts, the engine gives `nitroBoost` more
// power and torque and the governor allows `nitroExtraKmh` more. A full charge lasts
// `nitroSeconds` of boosting; it refills from empty in `nitroRefillSeconds` while not boosting.
//
// Fuel: the tank level is 0..100 (a refill may leave it slightly above 100). It is used while
// the engine runs, more under throttle. A dry tank never leaves the player stranded: the engine
// keeps running on the reserve, with `reserveTorque` of its pull and no faster than
// `reserveSpeedKmh`, enough to creep to a fuel station. The tank reads 0 all that time
// (onReserve() tells). The engine stops only when asked to (StopEngine), and StartEngine
// always starts it again.
//
// The most recently enabled live PlayerVehicle is the active one (PlayerVehicle::Active()).
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleInput.h"

namespace hw {

// One wheel as the scene gives it.
struct VehicleWheel {
    static void Describe(TypeBuilder<VehicleWheel>& t);
    Vec3 position{0};  // top of the suspension, local to the truck
    float radius = 0.55f;
    bool steer = false;
    bool drive = false;
    bool handbrake = false;
};

// What the tyres of a vehicle standing braked on a slope hold it with (N, world), for
// RaycastVehicle::SetHoldForce: the slope's pull along the ground that the springs do not carry,
// and what is left of a creep, up to what `touching` of its `wheels` can grip. None while the
// body lies on its side.
Vec3 StandingGrip(const Rigidbody& body, float frictionSlip, int touching, int wheels);

class PlayerVehicle : public Behaviour {
public:
    static void Describe(TypeBuilder<PlayerVehicle>& t);
    // The active player vehicle, or null.
    static PlayerVehicle* Active();

    // ---- scene fields (read when the vehicle is enabled)
    std::vector<VehicleWheel> wheels;  // empty: four truck wheels
    // Springs and grip of every wheel (scene field "suspension"); each wheel's position, radius
    // and steering come from `wheels`.
    WheelSetup suspension{.suspensionRestLength = 0.45f,
                          .suspensionStiffness = 35.0f,
                          .dampingCompression = 4.5f,
                          .dampingRelaxation = 5.5f,
                          .frictionSlip = 1.6f,
                          .maxSuspensionForce = 250000.0f,
                          .maxSuspensionTravel = 0.35f,
                          .rollInfluence = 0.05f};
    float maxRpm = 2800;
    float idleRpm = 700;
    float shiftUpRpm = 2300;
    float shiftDownRpm = 1100;
    std::vector<float> gearRatios{3.4f, 2.45f, 1.8f, 1.35f, 1.0f, 0.8f};
    float reverseRatio = 3.4f;
    float finalDrive = 3.0f;
    float topSpeedKmh = 105;         // the governor cuts the pull over the last few km/h
    float reverseTopSpeedKmh = 12;
    float towingReverseTopSpeedKmh = 8;
    float maxPowerKw = 0;            // the engine's power at the wheels; 0: no limit but the torque
    float holdBelowKmh = 3;          // the hill hold takes over below this with no throttle
    float changeWaySeconds = 0.5f;   // a braking pedal held this long at a standstill drives the other way
    float rollingResistance = 0.02f;   // of the truck's weight, while its wheels touch the ground
    float airDragArea = 6.0f;         // drag coefficient times frontal area, m²
    float engineBraking = 0.9f;       // of the peak torque, at the rev limit with the throttle shut
    float shiftPause = 0.25f;         // seconds without pull while a gear changes
    float maxSteerAngle = 32;        // degrees, at low speed
    float highSpeedSteerFactor = 0.35f;  // of maxSteerAngle at 90 km/h and above
    float steerSpeed = 2.5f;         // full locks per second
    // More lock at a crawl, as a truck's wheel gives when manoeuvring: at a standstill the lock is
    // crawlSteerAngle (if above maxSteerAngle), easing back to maxSteerAngle by crawlSteerKmh.
    float crawlSteerAngle = 0;
    float crawlSteerKmh = 30;
    float maxBrakeForce = 32000;     // N, all wheels together at brake 1
    float handbrakeForce = 30000;    // N, the handbrake wheels together
    float fuelUseIdle = 0.02f;       // tank units per second with the engine idling
    float fuelUseFull = 0.25f;       // at full throttle
    float reserveTorque = 0.9f;      // of the torque, while the tank is dry
    float reserveSpeedKmh = 20;
    float nitroBoost = 0.5f;         // more power and torque while boosting (0.5: half as much again)
    float nitroExtraKmh = 12;        // the governor's allowance while boosting
    float nitroSeconds = 5;          // boost a full charge gives
    float nitroRefillSeconds = 20;   // from empty to full while not boosting
    bool lowBeamHeadlights = false;
    Ref<GameObject> lowBeams;  // shown while lowBeamHeadlights is on (the lamps' beams), if set
    Vec3 hitchPoint{0, 0.4f, -4.2f};  // where a trailer couples, local to the truck

    // ---- operations
    void SetInput(const VehicleInput& input);
    const VehicleInput& input() const { return input_; }
    void SetBrakeInput(float brake);
    float maxEngineTorque() const { return maxEngineTorque_; }
    void SetMaxEngineTorque(float torque);  // N·m at the peak of the curve
    float bodyDrag() const;
    void SetBodyDrag(float drag);
    float fuelTank() const { return fuelTank_; }
    void SetFuelTank(float level);
    bool engineRunning() const { return engineRunning_; }
    bool onReserve() const { return engineRunning_ && fuelTank_ <= 0; }
    void StopEngine();
    bool StartEngine();

    float speedKmh() const;      // magnitude
    float forwardSpeed() const;  // m/s along the truck's forward axis, negative backwards
    int gear() const { return gear_; }  // -1 reverse, 1.. forward
    float rpm() const { return rpm_; }
    float steerAngle() const { return steerAngle_; }  // degrees, current
    // Full lock at `kmh` against maxSteerAngle (1 at and above crawlSteerKmh, more below it);
    // the speed's own easing off of the lock not counted.
    float CrawlLockFactor(float kmh) const;
    // The wheels' full lock at `kmh` (degrees), and the radius (m) the truck's rear axle turns
    // on with it: from the steered axle to the middle of the others, over the lock's tangent, at
    // most 1 km. The turning centre lies square to the truck from the middle of its rear axles,
    // RearAxleBehind() metres behind its origin.
    float LockDegrees(float kmh) const;
    float TurningRadius(float kmh) const;
    float RearAxleBehind() const;
    // The brake the wheels got in the last step: 0..1 of the pedal, above 1 locked.
    float brakeApplied() const { return brakeApplied_; }
    bool holding() const { return holding_; }  // the hill hold had the truck in the last step
    // The drive pedal is braking the truck, or holding it where that brought it to a stop.
    bool pedalBraking() const { return brakingWay_ != 0; }
    // Below this (m/s, either way) the truck counts as standing for the pedal's change of way.
    static constexpr float kStanding = 0.3f;
    float nitroCharge() const { return nitroCharge_; }  // 0..1
    void SetNitroCharge(float charge);
    bool boosting() const { return boosting_; }  // the nitro pushed in the last step
    // The trailer a TrailerHitch coupled, or null. Its tyres' rolling resistance (of its
    // weight) is taken at the truck's wheels, with the truck's own: the drawbar does not push
    // against it while backing.
    void SetTrailer(Rigidbody* trailer, float rollingResistance = 0);
    bool towing() const { return Trailer() != nullptr; }
    float reverseLimitKmh() const { return towing() ? towingReverseTopSpeedKmh : reverseTopSpeedKmh; }
    float wheelBase() const;
    Rigidbody* body() const;
    RaycastVehicle* raycastVehicle() const { return vehicle_.get(); }
    Vec3 HitchPointWorld() const { return transform().TransformPoint(hitchPoint); }

    void OnEnable() override;
    void OnDisable() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;
    ~PlayerVehicle() override;

private:
    // The coupled trailer while it takes part in the simulation (a hidden one weighs nothing).
    const Rigidbody* Trailer() const {
        const Rigidbody* t = trailer_.Get();
        return t != nullptr && t->IsSimulated() ? t : nullptr;
    }
    bool EnsureVehicle();
    float TorqueCurve(float rpmFraction) const;
    float DrivenRadius() const;

    VehicleInput input_;
    float brakeOverride_ = -1;
    float maxEngineTorque_ = 800;
    float fuelTank_ = 100;
    bool engineRunning_ = true;
    int gear_ = 1;
    float rpm_ = 0;
    float steerAngle_ = 0;
    float shiftTimer_ = 0;
    float shiftPauseLeft_ = 0;
    bool reserveLogged_ = false;
    float brakeApplied_ = 0;
    bool holding_ = false;
    int brakingWay_ = 0;      // the pedal's way (+1, -1) while it brakes or holds the truck, else 0
    float standingHeld_ = 0;  // seconds it has held the truck standing
    float nitroCharge_ = 1;
    bool boosting_ = false;
    Ref<Rigidbody> trailer_;
    float trailerRolling_ = 0;
    std::vector<VehicleWheel> builtWheels_;
    std::unique_ptr<RaycastVehicle> vehicle_;
};

}  // namespace hw
