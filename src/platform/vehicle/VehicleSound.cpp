#include "platform/vehicle/VehicleSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioPlatform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {
namespace {

// Fraction of the way to go this frame at `rate` per second, whatever the frame rate.
float Approach(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

float Toward(float value, float target, float rise, float fall, float dt) {
    return value + (target - value) * Approach(target > value ? rise : fall, dt);
}

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// What was hit, by the size of the shape: small things knock, posts and barriers clang, walls,
// buildings and the ground crash.
int ImpactKind(const Collision& c) {
    const Collider* collider = c.collider;
    if (!collider) return 2;
    const ColliderShape shape = collider->Shape();
    const Vec3 scale = glm::abs(collider->transform().lossyScale());
    Vec3 extent(0);
    switch (shape.kind) {
        case ColliderShape::Kind::Box: extent = Vec3(shape.p[0], shape.p[1], shape.p[2]) * scale; break;
        case ColliderShape::Kind::Sphere: extent = Vec3(2 * shape.p[0]) * scale; break;
        case ColliderShape::Kind::Capsule: extent = Vec3(2 * shape.p[0], shape.p[1], 2 * shape.p[0]) * scale; break;
        default: return 2;  // the ground
    }
    const float longest = std::max({extent.x, extent.y, extent.z});
    const float volume = extent.x * extent.y * extent.z;
    if (longest < 1.5f) return 0;
    return volume < 12.0f ? 1 : 2;
}

}  // namespace

void VehicleSound::Describe(TypeBuilder<VehicleSound>& t) {
    t.Field("group", &VehicleSound::group);
    t.Field("engineClip", &VehicleSound::engineClip);
    t.Field("engineLoadClip", &VehicleSound::engineLoadClip);
    t.Field("scrubClip", &VehicleSound::scrubClip);
    t.Field("beeperClip", &VehicleSound::beeperClip);
    t.Field("hornClip", &VehicleSound::hornClip);
    t.Field("airBrakeClip", &VehicleSound::airBrakeClip);
    t.Field("couplingClip", &VehicleSound::couplingClip);
    t.Field("impactLightClip", &VehicleSound::impactLightClip);
    t.Field("impactMetalClip", &VehicleSound::impactMetalClip);
    t.Field("impactHeavyClip", &VehicleSound::impactHeavyClip);
    t.Field("engineClipRpm", &VehicleSound::engineClipRpm);
    t.Field("engineVolume", &VehicleSound::engineVolume);
    t.Field("scrubVolume", &VehicleSound::scrubVolume);
    t.Field("beeperVolume", &VehicleSound::beeperVolume);
    t.Field("hornVolume", &VehicleSound::hornVolume);
    t.Field("airBrakeVolume", &VehicleSound::airBrakeVolume);
    t.Field("couplingVolume", &VehicleSound::couplingVolume);
    t.Field("impactVolume", &VehicleSound::impactVolume);
    t.Field("minImpactSpeed", &VehicleSound::minImpactSpeed);
    t.Field("hardImpactSpeed", &VehicleSound::hardImpactSpeed);
    t.Field("shakeFrom", &VehicleSound::shakeFrom);
    t.Method("PlayCoupling", &VehicleSound::PlayCoupling);
}

VehicleSound::~VehicleSound() { Release(); }

PlayerVehicle* VehicleSound::Vehicle() {
    if (!vehicle_)
        if (PlayerVehicle* v = gameObject().GetComponent<PlayerVehicle>()) vehicle_ = Ref<PlayerVehicle>(v);
    return vehicle_.Get();
}

AudioService* VehicleSound::Live() {
    std::shared_ptr<AudioService> s = service_.lock();
    // The platform owns the service and outlives this call; the lock only tells it still exists.
    if (s && s->IsAlive(shots_)) return s.get();
    Start();
    s = service_.lock();
    return s && s->IsAlive(shots_) ? s.get() : nullptr;
}

void VehicleSound::Start() {
    Release();
    AudioPlatform& platform = AudioPlatform::Current();
    AudioService& s = platform.service();
    service_ = platform.weakService();
    const ClipPtr* clips[kLoops] = {&engineClip, &engineLoadClip, &scrubClip, &beeperClip, &hornClip};
    for (int i = 0; i < kLoops; ++i) {
        loops_[static_cast<std::size_t>(i)] = s.CreateSource(group);
        const AudioSourceHandle h = loops_[static_cast<std::size_t>(i)];
        s.SetClip(h, *clips[i]);
        s.SetLoop(h, true);
        s.Modulate(h, 0.0f, 1.0f);
        playing_[static_cast<std::size_t>(i)] = false;
    }
    shots_ = s.CreateSource(group);
}

void VehicleSound::Release() {
    if (std::shared_ptr<AudioService> s = service_.lock()) {
        for (AudioSourceHandle& h : loops_) s->DestroySource(h);
        s->DestroySource(shots_);
    }
    loops_.fill({});
    playing_.fill(false);
    shots_ = {};
}

void VehicleSound::OnEnable() {
    rpm_ = load_ = slide_ = running_ = 0;
    brakeArmed_ = false;
    levels_ = {};
}

void VehicleSound::OnDisable() { Release(); }

void VehicleSound::OnDestroy() { Release(); }

void VehicleSound::SetLoop(Loop loop, float volume, float pitch) {
    const auto i = static_cast<std::size_t>(loop);
    std::shared_ptr<AudioService> s = service_.lock();
    if (!s || !s->IsAlive(loops_[i])) return;
    // A loop that is not heard is not playing: the beeper and the horn start from their start.
    // The engine and the scrub keep running, only modulated, so a steady frame starts nothing.
    const bool keep = loop == kEngineLoop || loop == kEngineLoadLoop || loop == kScrubLoop;
    if (!playing_[i] && (volume > 0 || keep)) {
        s->Modulate(loops_[i], volume, pitch);
        s->Play(loops_[i]);
        playing_[i] = true;
        sent_[i] = {volume, pitch};
        return;
    }
    if (playing_[i] && volume <= 0 && !keep) {
        s->Stop(loops_[i]);
        playing_[i] = false;
        return;
    }
    // Unchanged (a silent scrub, an idle held steady): nothing to tell the device.
    if (playing_[i] && (volume != sent_[i][0] || pitch != sent_[i][1])) s->Modulate(loops_[i], volume, pitch);
    sent_[i] = {volume, pitch};
}

void VehicleSound::OnLateFrame() {
    PlayerVehicle* v = Vehicle();
    if (!v || !Live()) return;
    const float dt = std::clamp(Time::unscaledDeltaTime(), 0.0f, 0.1f);
    // Only the truck the player drives is heard; the game stands still while paused.
    const bool heard = Time::timeScale() > 0 && v == PlayerVehicle::Active();
    const VehicleInput& in = v->input();
    const float speed = v->forwardSpeed();
    const float kmh = std::abs(speed) * 3.6f;
    const bool running = v->engineRunning();

    // ---- the engine
    running_ = Toward(running_, running ? 1.0f : 0.0f, 8.0f, 4.0f, dt);
    if (!running && running_ < 0.002f) running_ = 0;  // wound down: silence
    if (v->gear() != gear_) {
        if (v->gear() > gear_ && gear_ >= 1) shiftDip_ = 0.3f;  // the clutch opens, the revs drop
        gear_ = v->gear();
    }
    float demand = 0;
    if (!v->pedalBraking()) {  // a pedal braking or holding the truck at its stop does not rev it
        if (in.throttle > 0.01f && speed >= -1.0f) demand = in.throttle;
        if (in.throttle < -0.01f && speed <= 1.0f) demand = -in.throttle;
    }
    if (in.brake > 0.05f || !running) demand = 0;
    const bool boost = running && v->boosting();
    if (boost) demand = 1;  // the nitro: the engine roars at full load
    if (shiftDip_ > 0) {
        demand *= 0.15f;
        shiftDip_ -= dt;
    }
    load_ = Toward(load_, demand, 14.0f, 7.0f, dt);
    if (load_ < 1e-4f) load_ = 0;
    // Pulling away, the clutch slips: the engine revs above what the wheels turn it at.
    const float launch = v->idleRpm + load_ * 0.2f * std::max(v->maxRpm - v->idleRpm, 0.0f);
    rpm_ = Toward(rpm_, running ? std::max(v->rpm(), launch) : 0.0f, 12.0f, running ? 12.0f : 2.0f, dt);
    const float revs = Clamp01((rpm_ - v->idleRpm) / std::max(v->maxRpm - v->idleRpm, 1.0f));
    float cough = 1;
    if (v->onReserve()) {
        // A dry tank: the engine runs on what is left in the lines, and misfires.
        reserveClock_ += dt;
        const double phase = reserveClock_ * 2.7 - std::floor(reserveClock_ * 2.7);
        cough = phase < 0.25 ? 0.25f : 1.0f;
    }
    const float level = engineVolume * running_ * cough * (heard ? 1.0f : 0.0f);
    levels_.engine = Clamp01(level * (0.42f + 0.38f * revs) * (1.0f - 0.75f * load_));
    levels_.engineLoad = Clamp01(level * (0.55f + 0.45f * revs) * load_ * (boost ? 1.3f : 1.0f));
    levels_.enginePitch = std::clamp(std::max(rpm_, 1.0f) / std::max(engineClipRpm, 1.0f), kMinPitch, kMaxPitch);
    SetLoop(kEngineLoop, levels_.engine, levels_.enginePitch);
    SetLoop(kEngineLoadLoop, levels_.engineLoad, levels_.enginePitch);

    // ---- tyres past their grip, or the truck sliding sideways
    float slide = 0;
    if (const RaycastVehicle* rv = v->raycastVehicle()) {
        float grip = 1;
        for (int i = 0; i < rv->wheelCount(); ++i) grip = std::min(grip, rv->WheelGrip(i));
        const Rigidbody* body = v->body();
        const Vec3 velocity = body ? body->velocity() : Vec3(0);
        const float sideways = std::abs(glm::dot(velocity, v->transform().right()));
        slide = std::max((1.0f - grip) * 1.5f, (sideways - 1.2f) / 3.5f) * Clamp01((glm::length(velocity) - 0.5f) / 2.5f);
    }
    slide_ = Toward(slide_, Clamp01(slide), 20.0f, 8.0f, dt);
    if (slide_ < 1e-4f) slide_ = 0;
    levels_.scrub = heard ? scrubVolume * slide_ : 0.0f;
    SetLoop(kScrubLoop, levels_.scrub, 1.0f);

    // ---- the reverse beeper and the horn
    const bool backing = running && v->gear() < 0 && (speed < -0.3f || demand > 0.05f);
    levels_.beeper = heard && backing ? beeperVolume : 0.0f;
    SetLoop(kBeeperLoop, levels_.beeper, 1.0f);
    levels_.horn = Toward(levels_.horn, heard && in.horn ? hornVolume : 0.0f, 60.0f, 25.0f, dt);
    if (levels_.horn < 0.01f && !(heard && in.horn)) levels_.horn = 0;
    SetLoop(kHornLoop, levels_.horn, 1.0f);

    // ---- the air brakes let out their air when the truck has been braked to a stop
    const bool braking = v->brakeApplied() > 0.1f || in.brake > 0.1f || in.handbrake ||
                         (in.throttle > 0.01f && speed < -0.1f) || (in.throttle < -0.01f && speed > 0.1f);
    if (braking && kmh > 6.0f) brakeArmed_ = true;
    if (!braking && kmh > 2.0f) brakeArmed_ = false;
    if (brakeArmed_ && braking && kmh < 0.8f) {
        brakeArmed_ = false;
        if (heard && airBrakeClip)
            if (AudioService* s = Live()) s->PlayOneShot(shots_, airBrakeClip, airBrakeVolume);
    }
}

void VehicleSound::PlayCoupling() {
    if (!couplingClip || Time::timeScale() <= 0) return;
    if (AudioService* s = Live()) s->PlayOneShot(shots_, couplingClip, couplingVolume);
}

void VehicleSound::PlayImpact(float strength, int kind) {
    strength = Clamp01(strength);
    const ClipPtr& clip = kind <= 0 ? impactLightClip : kind == 1 ? impactMetalClip : impactHeavyClip;
    ++impacts_;
    lastImpact_ = strength;
    lastImpactTime_ = Time::time();
    if (clip)
        if (AudioService* s = Live()) s->PlayOneShot(shots_, clip, impactVolume * (0.5f + 0.5f * strength));
    if (strength >= shakeFrom)
        if (FollowCamera* camera = FollowCamera::Active()) camera->Shake(0.1f + 0.4f * strength, 0.25f + 0.25f * strength);
}

void VehicleSound::OnCollisionEnter(Collision& c) {
    PlayerVehicle* v = Vehicle();
    if (!v || v != PlayerVehicle::Active()) return;
    // The speed at which the two sides closed, along the contact's normal where there is one.
    float closing = glm::length(c.relativeVelocity);
    if (!c.contacts.empty()) closing = std::abs(glm::dot(c.relativeVelocity, c.contacts.front().normal));
    if (!(closing >= minImpactSpeed)) return;
    const int kind = ImpactKind(c);
    // Light things give: a cone knocked flying takes little of the truck's speed.
    const float weight = kind == 0 ? 0.7f : kind == 1 ? 0.85f : 1.0f;
    const float strength = Clamp01(closing / std::max(hardImpactSpeed, 0.1f)) * weight;
    // One knock for one hit, though a hit may touch several shapes within a few steps.
    if (Time::time() - lastImpactTime_ < 0.1 && strength <= lastImpact_) return;
    static constexpr const char* kKinds[] = {"a knock", "a clang", "a crash"};
    Log::Info(std::string("truck: ") + kKinds[kind] + " against " + (c.gameObject ? c.gameObject->Path() : std::string("?")) +
              " at " + std::to_string(closing).substr(0, 4) + " m/s");
    PlayImpact(strength, kind);
}

}  // namespace hw
