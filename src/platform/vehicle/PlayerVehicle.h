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
// Fuel: the tank level is 0..100 (a refill may leave it slightly above 100). It is used while
// the engine runs, more under throttle. At 0 the engine stalls; StartEngine fails until fuel is
// added.
//
// The most recently enabled live PlayerVehicle is the active one (PlayerVehicle::Active()).
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicle/VehicleInput.h"

namespace hw {

class Rigidbody;

// One wheel as the scene gives it.
struct VehicleWheel {
    static void Describe(TypeBuilder<VehicleWheel>& t);
    Vec3 position{0};  // top of the suspension, local to the truck
    float radius = 0.55f;
    bool steer = false;
    bool drive = false;
    bool handbrake = false;
};

class PlayerVehicle : public Behaviour {
public:
    static void Describe(TypeBuilder<PlayerVehicle>& t);
    // The active player vehicle, or null.
    static PlayerVehicle* Active();

    // ---- scene fields (read when the vehicle is enabled)
    std::vector<VehicleWheel> wheels;  // empty: four truck wheels
    float suspensionRestLength = 0.45f;
    float suspensionStiffness = 35.0f;   // per unit of mass (1/s²)
    float dampingCompression = 4.5f;
    float dampingRelaxation = 5.5f;
    float frictionSlip = 1.6f;
    float maxSuspensionForce = 250000.0f;  // N per wheel
    float maxSuspensionTravel = 0.35f;
    float rollInfluence = 0.05f;
    float maxRpm = 2800;
    float idleRpm = 700;
    float shiftUpRpm = 2300;
    float shiftDownRpm = 1100;
    std::vector<float> gearRatios{5.0f, 3.2f, 2.1f, 1.45f, 1.0f, 0.78f};
    float reverseRatio = 4.5f;
    float finalDrive = 4.1f;
    float topSpeedKmh = 110;
    float maxSteerAngle = 32;        // degrees, at low speed
    float highSpeedSteerFactor = 0.35f;  // of maxSteerAngle at 90 km/h and above
    float steerSpeed = 2.5f;         // full locks per second
    float maxBrakeForce = 45000;     // N, all wheels together at brake 1
    float handbrakeForce = 30000;    // N, the handbrake wheels together
    float fuelUseIdle = 0.02f;       // tank units per second with the engine idling
    float fuelUseFull = 0.25f;       // at full throttle
    bool lowBeamHeadlights = false;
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
    void StopEngine();
    bool StartEngine();

    float speedKmh() const;      // magnitude
    float forwardSpeed() const;  // m/s along the truck's forward axis, negative backwards
    int gear() const { return gear_; }  // -1 reverse, 1.. forward
    float rpm() const { return rpm_; }
    float steerAngle() const { return steerAngle_; }  // degrees, current
    float wheelBase() const;
    Rigidbody* body() const;
    RaycastVehicle* raycastVehicle() const { return vehicle_.get(); }
    Vec3 HitchPointWorld() const { return transform().TransformPoint(hitchPoint); }

    void OnEnable() override;
    void OnDisable() override;
    void OnPhysicsStep() override;
    ~PlayerVehicle() override;

private:
    bool EnsureVehicle();
    float TorqueCurve(float rpmFraction) const;

    VehicleInput input_;
    float brakeOverride_ = -1;
    float maxEngineTorque_ = 800;
    float fuelTank_ = 100;
    bool engineRunning_ = true;
    int gear_ = 1;
    float rpm_ = 0;
    float steerAngle_ = 0;
    float shiftTimer_ = 0;
    std::vector<VehicleWheel> builtWheels_;
    std::unique_ptr<RaycastVehicle> vehicle_;
};

}  // namespace hw
