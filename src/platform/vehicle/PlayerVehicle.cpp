#include "platform/vehicle/PlayerVehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRpmPerRadPerSecond = 60.0f / (2.0f * kPi);
constexpr float kIdleDrag = 0.06f;
constexpr float kLetGoBackwards = 4.0f;  // m/s², braking a truck let go while it rolls backwards  // the engine's braking at idle revs, of its braking at the limiter

// Enabled vehicles, oldest first; the last live one is active.
std::vector<Ref<PlayerVehicle>>& Enabled() {
    static std::vector<Ref<PlayerVehicle>> list;
    return list;
}

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float ClampSigned(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

std::vector<VehicleWheel> DefaultWheels() {
    std::vector<VehicleWheel> w(4);
    w[0] = {{-1.05f, 0, 2.3f}, 0.55f, true, false, false};
    w[1] = {{1.05f, 0, 2.3f}, 0.55f, true, false, false};
    w[2] = {{-1.05f, 0, -1.9f}, 0.55f, false, true, true};
    w[3] = {{1.05f, 0, -1.9f}, 0.55f, false, true, true};
    return w;
}

}  // namespace

Vec3 StandingGrip(const Rigidbody& body, float frictionSlip, int touching, int wheels) {
    const Vec3 up = body.transform().up();
    const Vec3 g = PhysicsWorld::Of(body.gameObject().world()).gravity();
    const float weight = glm::dot(g, up);  // along the springs: negative while upright
    if (touching <= 0 || wheels <= 0 || weight > -0.5f * glm::length(g)) return Vec3(0);  // on its side: no hold
    const Vec3 along = g - up * weight;
    // And a crawl left over once the wheels' friction has met the springs or a drawbar: most
    // of it each step, a creep only (anything faster is the brakes' to stop).
    const Vec3 vel = body.velocity();
    Vec3 creep = vel - up * glm::dot(vel, up);
    if (const float c = glm::length(creep); c > 0.05f) creep *= 0.05f / c;
    const Vec3 want = along + creep * (0.9f / Time::kFixedDelta);
    const float grip = frictionSlip * -weight * static_cast<float>(touching) / static_cast<float>(wheels);
    const float length = glm::length(want);
    return length > 1e-4f ? -want * (body.mass() * std::min(1.0f, grip / length)) : Vec3(0);
}

void VehicleWheel::Describe(TypeBuilder<VehicleWheel>& t) {
    t.Field("position", &VehicleWheel::position);
    t.Field("radius", &VehicleWheel::radius);
    t.Field("steer", &VehicleWheel::steer);
    t.Field("drive", &VehicleWheel::drive);
    t.Field("handbrake", &VehicleWheel::handbrake);
}

void PlayerVehicle::Describe(TypeBuilder<PlayerVehicle>& t) {
    t.Field("wheels", &PlayerVehicle::wheels);
    t.Field("suspension", &PlayerVehicle::suspension);
    t.Field("maxRpm", &PlayerVehicle::maxRpm);
    t.Field("idleRpm", &PlayerVehicle::idleRpm);
    t.Field("shiftUpRpm", &PlayerVehicle::shiftUpRpm);
    t.Field("shiftDownRpm", &PlayerVehicle::shiftDownRpm);
    t.Field("gearRatios", &PlayerVehicle::gearRatios);
    t.Field("reverseRatio", &PlayerVehicle::reverseRatio);
    t.Field("finalDrive", &PlayerVehicle::finalDrive);
    t.Field("topSpeedKmh", &PlayerVehicle::topSpeedKmh);
    t.Field("reverseTopSpeedKmh", &PlayerVehicle::reverseTopSpeedKmh);
    t.Field("towingReverseTopSpeedKmh", &PlayerVehicle::towingReverseTopSpeedKmh);
    t.Field("maxPowerKw", &PlayerVehicle::maxPowerKw);
    t.Field("holdBelowKmh", &PlayerVehicle::holdBelowKmh);
    t.Field("changeWaySeconds", &PlayerVehicle::changeWaySeconds);
    t.Field("nitroBoost", &PlayerVehicle::nitroBoost);
    t.Field("nitroExtraKmh", &PlayerVehicle::nitroExtraKmh);
    t.Field("nitroSeconds", &PlayerVehicle::nitroSeconds);
    t.Field("nitroRefillSeconds", &PlayerVehicle::nitroRefillSeconds);
    t.Field("rollingResistance", &PlayerVehicle::rollingResistance);
    t.Field("airDragArea", &PlayerVehicle::airDragArea);
    t.Field("engineBraking", &PlayerVehicle::engineBraking);
    t.Field("shiftPause", &PlayerVehicle::shiftPause);
    t.Field("maxSteerAngle", &PlayerVehicle::maxSteerAngle);
    t.Field("highSpeedSteerFactor", &PlayerVehicle::highSpeedSteerFactor);
    t.Field("steerSpeed", &PlayerVehicle::steerSpeed);
    t.Field("crawlSteerAngle", &PlayerVehicle::crawlSteerAngle);
    t.Field("crawlSteerKmh", &PlayerVehicle::crawlSteerKmh);
    t.Field("maxBrakeForce", &PlayerVehicle::maxBrakeForce);
    t.Field("handbrakeForce", &PlayerVehicle::handbrakeForce);
    t.Field("fuelUseIdle", &PlayerVehicle::fuelUseIdle);
    t.Field("fuelUseFull", &PlayerVehicle::fuelUseFull);
    t.Field("reserveTorque", &PlayerVehicle::reserveTorque);
    t.Field("reserveSpeedKmh", &PlayerVehicle::reserveSpeedKmh);
    t.Field("lowBeamHeadlights", &PlayerVehicle::lowBeamHeadlights);
    t.Field("lowBeams", &PlayerVehicle::lowBeams);
    t.Field("hitchPoint", &PlayerVehicle::hitchPoint);
    t.Property("maxEngineTorque", &PlayerVehicle::SetMaxEngineTorque);
    t.Property("fuelTank", &PlayerVehicle::SetFuelTank);
    t.Method("StopEngine", &PlayerVehicle::StopEngine);
}

PlayerVehicle* PlayerVehicle::Active() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<PlayerVehicle>& r) { return !r; }), list.end());
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return it->Get();
    return nullptr;
}

void PlayerVehicle::SetInput(const VehicleInput& in) {
    input_.throttle = ClampSigned(in.throttle);
    input_.brake = Clamp01(in.brake);
    input_.steer = ClampSigned(in.steer);
    input_.handbrake = in.handbrake;
    input_.horn = in.horn;
    input_.nitro = in.nitro;
}

void PlayerVehicle::SetNitroCharge(float charge) { nitroCharge_ = Clamp01(charge); }

float PlayerVehicle::LockDegrees(float kmh) const {
    const float speed = std::isnan(kmh) ? 0.0f : std::clamp(kmh / 90.0f, 0.0f, 1.0f);
    return maxSteerAngle * (1.0f - (1.0f - highSpeedSteerFactor) * speed) * CrawlLockFactor(kmh);
}

namespace {

// The mean z of the steered wheels and of the others (local to the truck); false when either
// set is empty.
bool AxleLines(const std::vector<VehicleWheel>& wheels, float& steered, float& rear) {
    float s = 0, r = 0;
    int ns = 0, nr = 0;
    for (const VehicleWheel& w : wheels) {
        if (w.steer) s += w.position.z, ++ns;
        else r += w.position.z, ++nr;
    }
    if (ns == 0 || nr == 0) return false;
    steered = s / static_cast<float>(ns);
    rear = r / static_cast<float>(nr);
    return true;
}

}  // namespace

float PlayerVehicle::TurningRadius(float kmh) const {
    static const std::vector<VehicleWheel> kDefault = DefaultWheels();
    const std::vector<VehicleWheel>& w = !builtWheels_.empty() ? builtWheels_ : !wheels.empty() ? wheels : kDefault;
    float steered = 0, rear = 0;
    const float base = AxleLines(w, steered, rear) ? std::abs(steered - rear) : wheelBase();
    const float t = std::tan(std::clamp(LockDegrees(kmh), 0.0f, 89.0f) * kPi / 180.0f);
    const float r = t > 0 ? base / t : 1000.0f;
    return std::isfinite(r) ? std::min(r, 1000.0f) : 1000.0f;
}

float PlayerVehicle::RearAxleBehind() const {
    static const std::vector<VehicleWheel> kDefault = DefaultWheels();
    const std::vector<VehicleWheel>& w = !builtWheels_.empty() ? builtWheels_ : !wheels.empty() ? wheels : kDefault;
    float steered = 0, rear = 0;
    return AxleLines(w, steered, rear) ? std::max(-rear, 0.0f) : 0.0f;
}

float PlayerVehicle::CrawlLockFactor(float kmh) const {
    if (!(crawlSteerAngle > maxSteerAngle) || !(maxSteerAngle > 0) || !(crawlSteerKmh > 0)) return 1.0f;
    const float crawl = 1.0f - std::clamp(kmh / crawlSteerKmh, 0.0f, 1.0f);  // NaN speed: no extra lock
    return std::isnan(crawl) ? 1.0f : 1.0f + (crawlSteerAngle / maxSteerAngle - 1.0f) * crawl;
}

void PlayerVehicle::SetTrailer(Rigidbody* trailer, float rollingResistance) {
    trailer_ = trailer ? Ref<Rigidbody>(trailer) : Ref<Rigidbody>();
    trailerRolling_ = trailer && std::isfinite(rollingResistance) ? std::max(rollingResistance, 0.0f) : 0.0f;
}

void PlayerVehicle::SetBrakeInput(float brake) {
    if (!std::isfinite(brake)) {
        Log::Error("PlayerVehicle on " + gameObject().Path() + ": SetBrakeInput got a value that is not finite; ignored");
        return;
    }
    brakeOverride_ = std::max(brake, 0.0f);
}

void PlayerVehicle::SetMaxEngineTorque(float torque) {
    if (!std::isfinite(torque) || torque < 0) {
        Log::Error("PlayerVehicle: maximum engine torque " + std::to_string(torque) +
                   " must be finite and not negative; it stays " + std::to_string(maxEngineTorque_));
        return;
    }
    maxEngineTorque_ = torque;
}

float PlayerVehicle::bodyDrag() const {
    const Rigidbody* rb = body();
    return rb ? rb->drag() : 0.0f;
}

void PlayerVehicle::SetBodyDrag(float drag) {
    if (Rigidbody* rb = body())
        rb->SetDrag(drag);
    else
        Log::Error("PlayerVehicle on " + gameObject().Path() + ": no Rigidbody to set the drag of");
}

void PlayerVehicle::SetFuelTank(float level) {
    if (!std::isfinite(level)) {
        Log::Error("PlayerVehicle: fuel tank level is not finite; it stays " + std::to_string(fuelTank_));
        return;
    }
    fuelTank_ = std::max(level, 0.0f);
}

void PlayerVehicle::StopEngine() { engineRunning_ = false; }

bool PlayerVehicle::StartEngine() {
    engineRunning_ = true;  // a dry tank starts on the reserve
    return true;
}

Rigidbody* PlayerVehicle::body() const { return gameObject().GetComponent<Rigidbody>(); }

float PlayerVehicle::forwardSpeed() const {
    const Rigidbody* rb = body();
    return rb ? glm::dot(rb->velocity(), rb->transform().forward()) : 0.0f;
}

float PlayerVehicle::speedKmh() const {
    const Rigidbody* rb = body();
    return rb ? glm::length(rb->velocity()) * 3.6f : 0.0f;
}

float PlayerVehicle::wheelBase() const {
    // All three lvalues: a temporary among them would copy the wheels on every call (the
    // autopilot asks every step).
    static const std::vector<VehicleWheel> kDefault = DefaultWheels();
    const std::vector<VehicleWheel>& w = !builtWheels_.empty() ? builtWheels_ : !wheels.empty() ? wheels : kDefault;
    float front = -1e9f, rear = 1e9f;
    for (const VehicleWheel& wh : w) front = std::max(front, wh.position.z), rear = std::min(rear, wh.position.z);
    return w.empty() ? 0.0f : front - rear;
}

float PlayerVehicle::TorqueCurve(float f) const {
    // A diesel's curve: strong low down, flat through the middle, falling towards the limiter.
    static constexpr float kAt[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    static constexpr float kTorque[] = {0.55f, 0.85f, 1.0f, 0.95f, 0.7f};
    f = std::clamp(f, 0.0f, 1.0f);
    for (int i = 1; i < 5; ++i)
        if (f <= kAt[i]) return kTorque[i - 1] + (kTorque[i] - kTorque[i - 1]) * (f - kAt[i - 1]) / (kAt[i] - kAt[i - 1]);
    return kTorque[4];
}

bool PlayerVehicle::EnsureVehicle() {
    if (vehicle_) return true;
    Rigidbody* rb = body();
    if (!rb) return false;
    builtWheels_ = wheels.empty() ? DefaultWheels() : wheels;
    std::vector<WheelSetup> setups;
    for (const VehicleWheel& w : builtWheels_) {
        WheelSetup s = suspension;
        s.position = w.position;
        s.radius = w.radius > 0.05f && std::isfinite(w.radius) ? w.radius : 0.5f;
        s.front = w.steer;
        setups.push_back(s);
    }
    vehicle_ = std::make_unique<RaycastVehicle>(*rb, std::move(setups));
    return true;
}

void PlayerVehicle::OnEnable() {
    Enabled().push_back(Ref<PlayerVehicle>(this));
    if (!EnsureVehicle()) {
        // The Rigidbody may come later on the object; the first physics step looks again.
    }
}

void PlayerVehicle::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), Ref<PlayerVehicle>(this)), list.end());
    vehicle_.reset();
}

PlayerVehicle::~PlayerVehicle() = default;

void PlayerVehicle::OnLateFrame() {
    // After every frame's switching (a blink routine, a button), so the beams show the flag.
    if (GameObject* beams = lowBeams.Get(); beams != nullptr && beams->activeSelf() != lowBeamHeadlights)
        beams->SetActive(lowBeamHeadlights);
}

float PlayerVehicle::DrivenRadius() const {
    float radius = 0;
    int driven = 0;
    for (const VehicleWheel& w : builtWheels_)
        if (w.drive) radius += w.radius, ++driven;
    if (driven == 0) {
        for (const VehicleWheel& w : builtWheels_) radius += w.radius;
        driven = static_cast<int>(builtWheels_.size());
    }
    return driven > 0 && radius > 0 ? radius / static_cast<float>(driven) : 0.5f;
}

void PlayerVehicle::OnPhysicsStep() {
    if (!EnsureVehicle()) return;
    RaycastVehicle& v = *vehicle_;
    const float dt = Time::kFixedDelta;
    const int n = v.wheelCount();
    const float speed = v.ForwardSpeed();
    const float kmh = std::abs(speed) * 3.6f;

    float throttle = input_.throttle;
    float brake = input_.brake;
    bool locked = false;
    if (brakeOverride_ >= 0) {
        brake = brakeOverride_;
        locked = brake > 1.0f;
        throttle = 0;
        brakeOverride_ = -1;  // one step only: the player's input takes over again
    }

    // Pedal logic: the throttle's sign picks forwards or reverse once the truck has slowed down.
    // A pedal that braked the truck (pressed against its motion) holds it at the stop: it drives
    // the other way only once let go and pressed again, or after `changeWaySeconds` held with
    // the truck standing.
    float drive = 0;
    const int way = throttle > 0.01f ? 1 : throttle < -0.01f ? -1 : 0;
    if (way == 0 || way != brakingWay_) {
        brakingWay_ = 0;
        standingHeld_ = 0;
    }
    if (way != 0) {
        const bool against = way > 0 ? speed < -1.0f : speed > 1.0f;
        if (against) {
            brakingWay_ = way;
            standingHeld_ = 0;
        } else if (brakingWay_ != 0) {
            if (std::abs(speed) < kStanding) standingHeld_ += dt;
            if (standingHeld_ >= changeWaySeconds) brakingWay_ = 0;
        }
        if (brakingWay_ != 0)
            brake = std::max(brake, std::abs(throttle));
        else
            drive = throttle;
    }

    // Gearbox. A change takes `shiftPause` without pull, as a truck's does.
    const int forwardGears = static_cast<int>(gearRatios.size());
    int driven = 0;
    for (const VehicleWheel& w : builtWheels_) driven += w.drive ? 1 : 0;
    if (driven == 0) driven = n;
    const float radius = DrivenRadius();
    if (drive < 0)
        gear_ = -1;
    else if (drive > 0 && gear_ < 1)
        gear_ = 1;
    gear_ = std::min(gear_, std::max(forwardGears, 1));
    auto ratio = [&](int g) {
        if (g < 0) return reverseRatio;
        if (forwardGears == 0) return 1.0f;
        return gearRatios[static_cast<std::size_t>(std::clamp(g, 1, forwardGears) - 1)];
    };
    const float wheelRpm = std::abs(speed) / radius * kRpmPerRadPerSecond;
    rpm_ = std::max(idleRpm, wheelRpm * ratio(gear_) * finalDrive);
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    shiftPauseLeft_ = std::max(0.0f, shiftPauseLeft_ - dt);
    if (gear_ >= 1 && shiftTimer_ <= 0) {
        if (rpm_ > shiftUpRpm && gear_ < forwardGears) {
            ++gear_;
            shiftTimer_ = 0.6f;
            shiftPauseLeft_ = shiftPause;
        } else if (rpm_ < shiftDownRpm && gear_ > 1) {
            --gear_;
            shiftTimer_ = 0.6f;
        }
        rpm_ = std::max(idleRpm, wheelRpm * ratio(gear_) * finalDrive);
    }

    // Fuel. A dry tank leaves the engine running on the reserve.
    if (engineRunning_ && fuelTank_ > 0) {
        fuelTank_ -= (fuelUseIdle + (fuelUseFull - fuelUseIdle) * std::abs(drive)) * dt;
        if (fuelTank_ <= 0) fuelTank_ = 0;
    }
    const bool reserve = engineRunning_ && fuelTank_ <= 0;
    if (reserve && !reserveLogged_)
        Log::Info("PlayerVehicle on " + gameObject().Path() + ": the fuel tank is empty, running on the reserve");
    reserveLogged_ = reserve;

    // Nitro: boosts while asked for, the engine pulls and the charge lasts; refills otherwise.
    boosting_ = input_.nitro && engineRunning_ && drive > 0 && nitroCharge_ > 0 && brake <= 0.0f;
    if (boosting_)
        nitroCharge_ = std::max(0.0f, nitroCharge_ - dt / std::max(nitroSeconds, 0.1f));
    else if (!input_.nitro)
        nitroCharge_ = std::min(1.0f, nitroCharge_ + dt / std::max(nitroRefillSeconds, 0.1f));
    const float boost = boosting_ ? 1.0f + std::max(nitroBoost, 0.0f) : 1.0f;

    // Engine: the pull at the wheels along the direction of drive (N, signed by the gear), at most
    // the torque through the gears and at most the power at this speed.
    const float limitKmh = std::min(drive < 0 ? reverseLimitKmh() : topSpeedKmh + (boosting_ ? nitroExtraKmh : 0.0f),
                                    reserve ? reserveSpeedKmh : std::numeric_limits<float>::max());
    const float governor = std::clamp((limitKmh - kmh) / 4.0f, 0.0f, 1.0f);  // fades over the last 4 km/h
    float pull = 0;
    if (engineRunning_ && drive != 0 && rpm_ < maxRpm && brake <= 0.0f && shiftPauseLeft_ <= 0) {
        const float torque = maxEngineTorque_ * boost * TorqueCurve(rpm_ / maxRpm) * std::abs(drive) * governor *
                             (reserve ? reserveTorque : 1.0f);
        pull = torque * ratio(gear_) * finalDrive / radius;
        if (maxPowerKw > 0)
            pull = std::min(pull, maxPowerKw * 1000.0f * boost * std::abs(drive) * governor / std::max(std::abs(speed), 2.0f));
        if (drive < 0) pull = -pull;
    }

    // What holds the truck back, against its motion (N): the tyres rolling on the ground, the
    // air, and the engine turning against a shut throttle in whatever gear it is in (down to
    // walking pace, where the clutch opens).
    const Rigidbody* rb = body();
    const float mass = rb ? rb->mass() : 1000.0f;
    int touching = 0;
    for (int i = 0; i < n; ++i) touching += v.Wheel(i).inContact ? 1 : 0;
    float resist = rollingResistance * mass * 9.81f * static_cast<float>(touching) / static_cast<float>(std::max(n, 1));
    resist += 0.5f * 1.2f * airDragArea * speed * speed;
    const Rigidbody* trailer = Trailer();
    const float trailerMass = trailer ? trailer->mass() : 0.0f;
    if (touching > 0) resist += trailerRolling_ * trailerMass * 9.81f;
    if (engineRunning_ && drive == 0 && std::abs(speed) > 1.5f) {
        // At idle the engine still drags: a shut throttle in gear never lets the truck run free.
        const float revs = std::clamp((rpm_ - idleRpm) / std::max(maxRpm - idleRpm, 1.0f), kIdleDrag, 1.0f);
        resist += engineBraking * maxEngineTorque_ * revs * ratio(gear_) * finalDrive / radius;
    }
    // Rolling back faster than reverse allows (down a slope): the truck brakes itself to it, the
    // trailer's weight included.
    const float rigMass = mass + trailerMass;
    if (speed < 0 && kmh > reverseLimitKmh() + 1.0f)
        resist += rigMass * std::min((kmh - reverseLimitKmh() - 1.0f) * 0.5f, 4.0f);
    // Let go while rolling backwards (off the reverse pedal, or back down a hill it could not
    // climb): the truck brakes itself to a stop, where the hill hold takes it.
    if (drive == 0 && speed < -0.3f) resist += rigMass * kLetGoBackwards;
    resist = std::max(resist, 0.0f);
    // The pull minus the losses drives the wheels; losses beyond the pull act as a brake, which
    // Bullet applies as friction that stops the wheels but never turns them back.
    const bool pullAlongMotion = pull != 0 && (std::abs(speed) < 0.5f || (pull > 0) == (speed > 0));
    float netPull = 0, lossBrake = resist;
    if (pullAlongMotion) {
        const float left = std::abs(pull) - resist;
        netPull = left > 0 ? std::copysign(left, pull) : 0.0f;
        lossBrake = left > 0 ? 0.0f : -left;
    }

    // Hill hold: no throttle and (nearly) standing: the brakes take the truck to a stop and the
    // tyres' static grip holds it against the slope's pull along the ground (what the springs do
    // not carry), up to what the tyres can grip.
    holding_ = drive == 0 && kmh < holdBelowKmh && touching > 0 && !locked;
    v.SetHoldForce(holding_ && rb ? StandingGrip(*rb, suspension.frictionSlip, touching, n) : Vec3(0));

    // Brakes. Bullet reads the brake as the largest impulse a wheel may give in one step; it
    // ignores the brake of a wheel with engine force, so braking wheels get none.
    int handbrakeWheels = 0;
    for (const VehicleWheel& w : builtWheels_) handbrakeWheels += w.handbrake ? 1 : 0;
    // Locked: what the tyre's grip can pass on under the wheel's share of the weight. Bullet
    // limits a wheel's braking by grip only while it also slides sideways, so an unlimited brake
    // would stop the whole truck in one step through one contact and kick it over.
    const float lockImpulse = suspension.frictionSlip * mass * 9.81f / static_cast<float>(std::max(n, 1)) * dt;
    // The hold brings a crawling truck to rest gently (about 0.4 g), then keeps it there.
    const float holdImpulse = std::min(lockImpulse, 4.0f * mass / static_cast<float>(std::max(n, 1)) * dt);
    brakeApplied_ = locked ? brake : holding_ ? std::max(Clamp01(brake), 0.5f) : Clamp01(brake);
    for (int i = 0; i < n; ++i) {
        const VehicleWheel& w = builtWheels_[static_cast<std::size_t>(i)];
        float impulse = locked ? lockImpulse : Clamp01(brake) * maxBrakeForce / static_cast<float>(n) * dt;
        if (holding_) impulse = std::max(impulse, holdImpulse);
        if (input_.handbrake && w.handbrake && handbrakeWheels > 0)
            impulse = std::max(impulse, handbrakeForce / static_cast<float>(handbrakeWheels) * dt);
        const bool pushes = w.drive || driven == n;
        const bool pulling = impulse <= 0 && pushes && netPull != 0;
        if (!pulling) impulse += lossBrake / static_cast<float>(std::max(n, 1)) * dt;
        v.SetEngineForce(i, pulling ? netPull / static_cast<float>(driven) : 0.0f);
        v.SetBrake(i, impulse);
    }

    // Steering, gentler at speed, and with more lock at a crawl.
    const float target = input_.steer * LockDegrees(kmh);
    const float step = steerSpeed * maxSteerAngle * dt;
    steerAngle_ += std::clamp(target - steerAngle_, -step, step);
    for (int i = 0; i < n; ++i)
        v.SetSteering(i, builtWheels_[static_cast<std::size_t>(i)].steer ? steerAngle_ * kPi / 180.0f : 0.0f);
}

}  // namespace hw
