/*
 * Runs the play scene either as a level, a list of tasks driven in order against a clock and a
 * damage limit, or as free roam with a count of what is left. OnFrame drives a phase machine:
 * Setup leads to Brief, Driving, BetweenSteps and back to Driving for each further step, then
 * Finishing and Ended; free roam goes from Setup straight to Ended. The tasks report through three
 * static functions, which act only when the phase and the current step fit. `level_` is -1 in free
 * roam, and code that indexes `levels` with it relies on that being ruled out first.
 */
#include "gameplay/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "audio/SoundManager.h"
#include "gameplay/GameController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/PersistedKeys.h"
#include "tasks/PickableItems.h"

namespace hw {
namespace {

void Show(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.Get()) g->SetActive(active);
}

// Compares first, so a text that already shows the value is not set again.
void Write(const Ref<Text>& t, std::string value) {
    if (Text* text = t.Get(); text && text->text != value) text->SetText(std::move(value));
}

// For the texts that change while driving (the clock, the goal line): written into the text's own
// buffer, which keeps its room, so a change allocates nothing once the buffer is large enough.
void WriteInPlace(const Ref<Text>& t, const char* value) {
    Text* text = t.Get();
    if (!text || text->text == value) return;
    // The two callers format into buffers of 40 and 64 bytes, so this one reservation holds
    // whatever they write.
    if (text->text.capacity() < 64) text->text.reserve(64);
    text->text.assign(value);
}

// Rounds to the nearest whole percent after clamping: 0.256 gives 26, and a damage total of 1.3,
// possible after a repair, shows as 100.
int Percent(float fraction) { return static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f)); }

// Adds in 64 bits and clamps, so a coin balance near the top of int stays at the maximum instead
// of overflowing.
int SaturatingAdd(int a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Without a controller or a health bar the truck reads as undamaged, so a scene lacking them
// records no damage.
float HealthNow() {
    const GameController* gc = GameController::_Instance.Get();
    const Image* bar = gc ? gc->gp_RepairFillingBar.Get() : nullptr;
    return bar ? bar->fillAmount() : 1.0f;
}

Rigidbody* TrolleyBody() {
    const GameController* gc = GameController::_Instance.Get();
    GameObject* trolley = gc ? gc->_trollyModel.Get() : nullptr;
    return trolley ? trolley->GetComponent<Rigidbody>() : nullptr;
}

}  // namespace

void LevelData::Describe(TypeBuilder<LevelData>& t) {
    t.Field("title", &LevelData::title);
    t.Field("brief", &LevelData::brief);
    t.Field("steps", &LevelData::steps);
    t.Field("timeTarget", &LevelData::timeTarget);
    t.Field("damageLimit", &LevelData::damageLimit);
    t.Field("starCoins", &LevelData::starCoins);
    t.Field("extraLoad", &LevelData::extraLoad);
}

// One star is for finishing, one for time and one for care. With a target of 120 s, a limit of
// 0.25 and 50 coins a star, 118 s and 0.3 damage give two stars and a bonus of 100.
LevelScore ScoreLevel(const LevelData& level, float seconds, float damage) {
    LevelScore s;
    // A target of zero or less means no time limit, so the time star is granted.
    s.inTime = !(level.timeTarget > 0) || seconds <= level.timeTarget;
    // A hair of slack for the bar's float steps: a limit of 0.25 allows 25 % of damage.
    s.careful = damage <= level.damageLimit + 1e-4f;
    s.stars = 1 + (s.inTime ? 1 : 0) + (s.careful ? 1 : 0);
    // The product is formed in 64 bits and cut to int below; a negative `starCoins` counts as 0,
    // so a bonus never takes coins away.
    const std::int64_t bonus = static_cast<std::int64_t>(s.stars) * std::max<std::int32_t>(level.starCoins, 0);
    s.bonus = static_cast<int>(std::min<std::int64_t>(bonus, std::numeric_limits<int>::max()));
    return s;
}

std::string ClockText(float seconds) {
    // Not-a-number and infinity become 0:00, and the cap of 5999 minutes keeps the text within the
    // 16-byte buffer. Seconds are cut, not rounded: 75.9 gives "1:15".
    const double s = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, 5999.0 * 60.0) : 0.0;
    const int whole = static_cast<int>(std::floor(s));
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", whole / 60, whole % 60);
    return buffer;
}

void LevelManager::Describe(TypeBuilder<LevelManager>& t) {
    t.Field("levels", &LevelManager::levels);
    t.Field("levelBar", &LevelManager::levelBar);
    t.Field("levelTitleText", &LevelManager::levelTitleText);
    t.Field("levelClockText", &LevelManager::levelClockText);
    t.Field("goalBar", &LevelManager::goalBar);
    t.Field("goalText", &LevelManager::goalText);
    t.Field("briefPanel", &LevelManager::briefPanel);
    t.Field("briefTitle", &LevelManager::briefTitle);
    t.Field("briefBody", &LevelManager::briefBody);
    t.Field("briefTarget", &LevelManager::briefTarget);
    t.Field("endPanel", &LevelManager::endPanel);
    t.Field("endTitle", &LevelManager::endTitle);
    t.Field("endStars", &LevelManager::endStars);
    t.Field("endTimeText", &LevelManager::endTimeText);
    t.Field("endDamageText", &LevelManager::endDamageText);
    t.Field("endCoinsText", &LevelManager::endCoinsText);
    t.Field("endNext", &LevelManager::endNext);
    t.Field("starLit", &LevelManager::starLit);
    t.Field("starDim", &LevelManager::starDim);
    t.Field("startBehind", &LevelManager::startBehind);
    t.Method("BeginLevel", &LevelManager::BeginLevel);
    t.Method("NextLevel", &LevelManager::NextLevel);
}

void LevelManager::OnCreate() { _Instance = this; }

// ---- setting the scene up (first frame: the task points exist and the truck stands at its start)

void LevelManager::Setup() {
    tasks_.clear();
    taskNames_.clear();
    if (GameObject* points = world().Find("AllPoints"))
        for (GameObject* child : points->children()) {
            const std::string& name = child->name;
            // A task is a direct child of "AllPoints" named "Task" plus at least one more
            // character, with a "Start" child. "Task12" is kept under the name "12", which is what
            // a level's steps must spell.
            if (name.size() > 4 && name.starts_with("Task") && child->FindChild("Start")) {
                tasks_.emplace_back(child);
                taskNames_.push_back(name.substr(4));
            }
        }
    // `tasks_`, `taskNames_` and `taskDone_` run in parallel: one index means the same task in all
    // three.
    taskDone_.assign(tasks_.size(), false);

    const int chosen = Selections::LevelSelectedNo;
    level_ = -1;
    if (Selections::ModeSelected != 0) {
        if (chosen >= 0 && static_cast<std::size_t>(chosen) < levels.size()) {
            // Taken provisionally: a step the map lacks sets it back to -1, and the loop goes on
            // so that each missing step is logged.
            level_ = chosen;
            for (const std::string& step : levels[static_cast<std::size_t>(chosen)].steps)
                if (std::find(taskNames_.begin(), taskNames_.end(), step) == taskNames_.end()) {
                    Log::Error("LevelManager: level " + std::to_string(chosen + 1) + " names the task \"" + step +
                               "\", which the map does not have; the map is played as free roam");
                    level_ = -1;
                }
            // A level without steps has no step 0 for SetupLevel to show and place the truck at,
            // so it also falls back to free roam.
            if (levels[static_cast<std::size_t>(chosen)].steps.empty()) level_ = -1;
        } else {
            Log::Warning("LevelManager: level " + std::to_string(chosen + 1) + " is not in the table of " +
                         std::to_string(levels.size()) + "; the map is played as free roam");
        }
    }
    if (level_ >= 0)
        SetupLevel();
    else
        SetupFreeRoam();
}

// Needs a valid `level_` with at least one step, which Setup has checked. Leaves the scene with
// only the first task visible, the truck in front of it and the brief open.
void LevelManager::SetupLevel() {
    const LevelData& level = levels[static_cast<std::size_t>(level_)];
    Show(goalBar, false);
    Show(endPanel, false);
    step_ = 0;
    ShowOnly(0);
    PlaceTruckBefore(0);
    Show(levelBar, true);
    RefreshBar();
    Write(levelClockText, ClockText(0) + " / " + ClockText(level.timeTarget));
    Show(briefPanel, true);
    Write(briefTitle, "Level " + std::to_string(level_ + 1) + ": " + level.title);
    Write(briefBody, level.brief);
    Write(briefTarget, "Time " + ClockText(level.timeTarget) + "   Damage under " + std::to_string(Percent(level.damageLimit)) +
                           "%   " + std::to_string(level.starCoins) + " coins a star");
    // Held still until GO.
    Time::SetTimeScale(0.0f);
    phase_ = Phase::Brief;
}

void LevelManager::SetupFreeRoam() {
    Show(levelBar, false);
    Show(briefPanel, false);
    Show(endPanel, false);
    coins_.clear();
    if (GameObject* coins = world().Find("Coins")) {
        coins_.reserve(coins->children().size());
        for (GameObject* coin : coins->children()) coins_.emplace_back(coin);
    }
    Show(goalBar, true);
    // Free roam has no brief or finish, so it rests in Ended; there OnFrame tells it from a
    // finished level by the negative `level_` and keeps the goal line current.
    phase_ = Phase::Ended;
    RefreshGoal();
}

int LevelManager::TaskIndexOf(const GameObject& start) const {
    // The tasks report with their "Start" object, so its parent is the task root that was
    // collected in Setup.
    const GameObject* root = start.parent();
    for (std::size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i].Get() == root) return static_cast<int>(i);
    return -1;
}

// Turns a reporting start object into its place in the level's steps, or -1 in free roam and for a
// task outside the level. A name listed twice gives its first place, so comparing with `step_`
// relies on distinct steps.
int LevelManager::StepOf(const GameObject& start) const {
    if (level_ < 0) return -1;
    const int task = TaskIndexOf(start);
    if (task < 0) return -1;
    const auto& steps = levels[static_cast<std::size_t>(level_)].steps;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == taskNames_[static_cast<std::size_t>(task)]) return static_cast<int>(i);
    return -1;
}

void LevelManager::ShowOnly(int step) {
    const std::string& name = levels[static_cast<std::size_t>(level_)].steps[static_cast<std::size_t>(step)];
    // Hiding the other tasks as well leaves just the current step's task active in the world.
    for (std::size_t i = 0; i < tasks_.size(); ++i) Show(tasks_[i], taskNames_[i] == name);
}

// Puts the truck `startBehind` units behind the step's start, facing it. With a start at z = 50
// that looks along +Z and a distance of 10, the truck stands at z = 40 with yaw 0. Without a start
// or a truck nothing moves.
void LevelManager::PlaceTruckBefore(int step) {
    const std::string& name = levels[static_cast<std::size_t>(level_)].steps[static_cast<std::size_t>(step)];
    const GameObject* start = nullptr;
    for (std::size_t i = 0; i < tasks_.size(); ++i)
        if (taskNames_[i] == name)
            if (const GameObject* root = tasks_[i].Get()) start = root->FindChild("Start");
    // The active vehicle is only the fallback; a truck spawned by the controller takes precedence.
    PlayerVehicle* truck = PlayerVehicle::Active();
    if (const GameController* gc = GameController::_Instance.Get())
        if (GameObject* spawned = gc->_SpawnPlayerCar.Get()) truck = spawned->GetComponent<PlayerVehicle>();
    if (!start || !truck) return;
    Vec3 along = start->transform().forward();
    // Only the heading counts, so a tilted start does not push the truck up or down. A start that
    // looks almost straight up or down has no usable heading and takes +Z, which avoids
    // normalizing a vector near zero.
    along.y = 0;
    along = glm::length(along) < 1e-3f ? Vec3(0, 0, 1) : glm::normalize(along);
    Vec3 place = start->transform().position() - along * startBehind;
    // On the ground there: a ray down from well above, the truck's own colliders left out.
    RaycastHit hit;
    QueryFilter filter;
    filter.ignoreBody = truck->body();
    // The ray begins 200 above the start and reaches 1000 down, so ground up to 800 below the
    // start is found. With no hit the start's own height stays.
    if (PhysicsWorld::Of(world()).Raycast(Vec3(place.x, place.y + 200.0f, place.z), Vec3(0, -1, 0), 1000.0f, hit, filter))
        place.y = hit.point.y;
    // Added with or without a hit, so the truck is set down from slightly above rather than into
    // the ground.
    place.y += 1.2f;
    Transform& t = truck->transform();
    t.SetPosition(place);
    t.SetRotation(QuatFromEulerDegrees({0, glm::degrees(std::atan2(along.x, along.z)), 0}));
    if (Rigidbody* body = truck->body()) {
        // Setting the pose alone would let the truck carry its old speed and spin to the new
        // place.
        body->SetVelocity(Vec3(0));
        body->SetAngularVelocity(Vec3(0));
    }
    if (FollowCamera* camera = FollowCamera::Active()) camera->Snap();
}

// ---- the play screen

void LevelManager::RefreshBar() {
    if (level_ < 0) return;
    const auto count = levels[static_cast<std::size_t>(level_)].steps.size();
    std::string title = "Level " + std::to_string(level_ + 1);
    // `step_` counts from 0, so the second of three reads "Job 2 of 3"; a level with one step
    // shows no job count.
    if (count > 1) title += "   Job " + std::to_string(step_ + 1) + " of " + std::to_string(count);
    Write(levelTitleText, std::move(title));
}

void LevelManager::RefreshGoal() {
    int coinsLeft = 0;
    // A coin counts as left while it is active in the scene; hidden and destroyed coins both drop
    // out of the count.
    for (const Ref<GameObject>& coin : coins_)
        if (const GameObject* c = coin.Get(); c && c->activeInHierarchy()) ++coinsLeft;
    const int jobsLeft = static_cast<int>(std::count(taskDone_.begin(), taskDone_.end(), false));
    // Returns before formatting when both counts are as last shown.
    if (coinsLeft == coinsLeft_ && jobsLeft == jobsLeft_) return;
    coinsLeft_ = coinsLeft;
    jobsLeft_ = jobsLeft;
    char line[64];
    std::snprintf(line, sizeof line, "Jobs left %d of %zu    Coins left %d", jobsLeft, taskDone_.size(), coinsLeft);
    WriteInPlace(goalText, line);
}

void LevelManager::OnFrame() {
    switch (phase_) {
    case Phase::Setup:
        // Setup leaves the phase at Brief or Ended, so this case runs once.
        Setup();
        lastHealth_ = HealthNow();
        return;
    case Phase::Brief:
        // Held still until GO, also after a pause and resume over the brief.
        if (Time::timeScale() != 0.0f && !Time::timeScaleHeld()) Time::SetTimeScale(0.0f);
        return;
    case Phase::Driving: {
        clock_ += Time::deltaTime();
        const float health = HealthNow();
        // Only drops add up, so a repair does not erase earlier damage: 1.0 to 0.8, repaired to
        // 1.0, then down to 0.9 makes 0.3.
        if (health < lastHealth_) damage_ += lastHealth_ - health;
        lastHealth_ = health;
        // The clock line is formatted only when the whole second changes, not in every frame.
        if (const int seconds = static_cast<int>(clock_); seconds != shownSeconds_) {
            shownSeconds_ = seconds;
            char line[40];
            std::snprintf(line, sizeof line, "%s / %s", ClockText(clock_).c_str(),
                          ClockText(levels[static_cast<std::size_t>(level_)].timeTarget).c_str());
            WriteInPlace(levelClockText, line);
        }
        return;
    }
    // Two events are awaited, in either order: the loading screen showing, which moves the truck,
    // and the end of the task's sequence, which advances the step. Clock and damage stand still
    // meanwhile.
    case Phase::BetweenSteps: {
        // The loading screen of the task's sequence covers the truck's move to the next start.
        const GameController* gc = GameController::_Instance.Get();
        const GameObject* loading = gc ? gc->_LoadingScreen.Get() : nullptr;
        if (!truckMoved_ && loading && loading->activeInHierarchy()) {
            // `step_` still names the finished step here, hence the + 1; `truckMoved_` keeps the
            // move from repeating in each frame the screen is up.
            PlaceTruckBefore(step_ + 1);
            truckMoved_ = true;
        }
        if (advance_) {
            advance_ = false;
            ++step_;
            ShowOnly(step_);
            // Covers a sequence that ended without the loading screen being seen; `step_` has
            // already advanced, so no + 1.
            if (!truckMoved_) PlaceTruckBefore(step_);
            RefreshBar();
            // Measured afresh, so health lost between the steps is not charged to the first
            // driving frame.
            lastHealth_ = HealthNow();
            phase_ = Phase::Driving;
        }
        return;
    }
    // The result is already scored and stored; only the end panel waits for the task's sequence to
    // finish.
    case Phase::Finishing:
        if (advance_) {
            advance_ = false;
            ShowEnd();
            phase_ = Phase::Ended;
        }
        return;
    case Phase::Ended:
        // A coin hides at the end of its collect animation; a look every eighth frame keeps the
        // goal line up to date without walking every coin in every frame.
        if (level_ < 0 && (++goalTick_ & 7u) == 0) RefreshGoal();
        return;
    }
}

void LevelManager::BeginLevel() {
    // A second press, or a press outside the brief, must not set the time scale or jump back to
    // Driving.
    if (phase_ != Phase::Brief) return;
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->ButtonSound();
    Show(briefPanel, false);
    Time::SetTimeScale(1.0f);
    lastHealth_ = HealthNow();
    phase_ = Phase::Driving;
}

// ---- what the tasks report

void LevelManager::TaskStarted(GameObject& start) {
    if (LevelManager* m = _Instance.Get()) m->OnStarted(start);
}
void LevelManager::TaskCompleted(GameObject& start, std::int32_t reward) {
    if (LevelManager* m = _Instance.Get()) m->OnCompleted(start, reward);
}
void LevelManager::TaskSequenceEnded(GameObject& start) {
    if (LevelManager* m = _Instance.Get()) m->OnSequenceEnded(start);
}

void LevelManager::OnStarted(GameObject& start) {
    if (phase_ != Phase::Driving || StepOf(start) != step_) return;
    // A heavier load than the cargo's own: added on top of what the cargo weighs, taken off again
    // when it is delivered, so the cargo's own weight comes and goes with it as ever.
    const float extra = levels[static_cast<std::size_t>(level_)].extraLoad;
    // `loadAdded_` doubles as a guard: a task started again before delivery does not add the extra
    // mass twice.
    if (extra > 0 && loadAdded_ == 0 && start.GetComponent<PickableItems>())
        if (Rigidbody* body = TrolleyBody()) {
            body->SetMass(body->mass() + extra);
            loadAdded_ = extra;
        }
}

void LevelManager::OnCompleted(GameObject& start, std::int32_t reward) {
    if (level_ < 0) {
        // In free roam a finished task is only marked; the goal line picks it up at its next
        // refresh.
        if (const int task = TaskIndexOf(start); task >= 0) taskDone_[static_cast<std::size_t>(task)] = true;
        return;
    }
    if (phase_ != Phase::Driving || StepOf(start) != step_) return;
    // Summed for the total on the end panel; Finish does not store it.
    earned_ = SaturatingAdd(earned_, reward);
    if (loadAdded_ > 0) {
        // Takes off the amount that was recorded when it was added, and keeps the body's mass at 1
        // or more.
        if (Rigidbody* body = TrolleyBody()) body->SetMass(std::max(body->mass() - loadAdded_, 1.0f));
        loadAdded_ = 0;
    }
    const auto count = static_cast<int>(levels[static_cast<std::size_t>(level_)].steps.size());
    // With three steps, completing step 0 or 1 leads on to the next and completing step 2 finishes
    // the level.
    if (step_ + 1 < count) {
        truckMoved_ = false;
        phase_ = Phase::BetweenSteps;
    } else {
        Finish();
    }
}

void LevelManager::OnSequenceEnded(GameObject& start) {
    // Acted on in the next frame: the task's own routine is still running this call.
    if ((phase_ == Phase::BetweenSteps || phase_ == Phase::Finishing) && StepOf(start) == step_) advance_ = true;
}

// ---- the result

void LevelManager::Finish() {
    const LevelData& level = levels[static_cast<std::size_t>(level_)];
    score_ = ScoreLevel(level, clock_, damage_);
    finished_ = true;
    phase_ = Phase::Finishing;
    KeyValueStore& store = KeyValueStore::Current();
    const int number = level_ + 1;
    const std::string starsKey = keys::LevelStarsKey(number);
    // A replay never lowers the stored stars: two stars after an earlier three keep three.
    const int best = std::max(store.GetInt(starsKey, 0), score_.stars);
    // Finishing level n opens level n + 1; the count never goes past the twelve levels by this.
    const int open = std::max(store.GetInt(keys::UnlockLevels, 0), std::min(number + 1, keys::kAllLevels));
    // Only the star bonus is added to the balance here.
    const int coins = SaturatingAdd(store.GetInt(keys::Coins, 0), score_.bonus);
    // Stars, coins and the unlock go in one call, so a single result covers them; the coin counter
    // is refreshed only if it succeeded.
    const bool saved = store.SetMany({{std::string(keys::Coins), coins},
                                      {starsKey, best},
                                      {std::string(keys::UnlockLevels), open}});
    if (!saved) Log::Notice("The result of level " + std::to_string(number) + " could not be saved.");
    if (GameController* gc = GameController::_Instance.Get(); gc && saved) gc->LoadCoinsGamePlay();
    Log::Info("Level " + std::to_string(number) + " finished: " + std::to_string(score_.stars) + " stars, " +
              ClockText(clock_) + " of " + ClockText(level.timeTarget) + ", damage " + std::to_string(Percent(damage_)) +
              "% of " + std::to_string(Percent(level.damageLimit)) + "%");
}

void LevelManager::ShowEnd() {
    const LevelData& level = levels[static_cast<std::size_t>(level_)];
    Write(endTitle, "Level " + std::to_string(level_ + 1) + " complete");
    // Each star has a fixed meaning, from the left: finished, in time, careful. A slow but careful
    // run therefore lights the first and the third.
    const bool lit[3] = {true, score_.inTime, score_.careful};
    for (std::size_t i = 0; i < endStars.size() && i < 3; ++i)
        if (Image* star = endStars[i].Get()) star->colour = lit[i] ? starLit : starDim;
    Write(endTimeText, "Time " + ClockText(clock_) + "  (target " + ClockText(level.timeTarget) + ")");
    Write(endDamageText, "Damage " + std::to_string(Percent(damage_)) + "%  (limit " + std::to_string(Percent(level.damageLimit)) + "%)");
    Write(endCoinsText, "+" + std::to_string(SaturatingAdd(earned_, score_.bonus)) + " coins");
    // The way onward is hidden after the last level of the table.
    Show(endNext, static_cast<std::size_t>(level_ + 1) < levels.size());
    Show(levelBar, false);
    Show(endPanel, true);
}

void LevelManager::NextLevel() {
    if (level_ < 0 || static_cast<std::size_t>(level_ + 1) >= levels.size()) return;
    // The selection counts from 0 and the stored number from 1: after level 3, `level_` is 2, the
    // selection becomes 3 and the store gets 4. Both are set before the restart, since the
    // reloaded scene's Setup picks its level from the selection.
    Selections::LevelSelectedNo = level_ + 1;
    KeyValueStore::Current().SetInt(keys::LevelNo, level_ + 2);
    Services::Current().analytics.Send("LevelSelected" + std::to_string(level_ + 1));
    if (GameController* gc = GameController::_Instance.Get()) gc->OnRestart();
}

}  // namespace hw
