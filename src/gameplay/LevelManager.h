#pragma once
// The twelve levels of the play map, and the goal line of free roam.
//
// A level is a job made of one or a few of the map's tasks, taken in order, with a time target
// and a damage limit (`levels`, scene data). When the menu chose a level (a mode other than free
// roam and `LevelSelectedNo` inside the table), the play scene becomes that job: only the task
// of the current step is on offer (the others' task objects are switched off), the truck stands
// before its start volume, and the level's brief waits for GO with the game held still. The
// play screen's level bar shows the step and the clock; the clock counts game seconds from GO to
// the end of the last task, and stands while a task's completion sequence runs (between two
// steps the truck is brought, under the loading screen, before the next task's start).
//
// At the end of the last task the result is scored and written in one store transaction: up to
// three stars (finished; within the time target; damage within the limit), the best stars kept
// under "LevelStars<n>", the next level opened ("UnlockLevels" raised to n + 1, never past 12)
// and the star bonus added to "Coins". When the task's sequence is over, the end panel shows the
// stars, the time, the damage and the coins earned, with Next, Retry and Home.
//
// In free roam every task stays on offer and the goal line counts the tasks not yet done in this
// run and the coins still lying on the map.
//
// The tasks report to the live manager through TaskStarted, TaskCompleted and TaskSequenceEnded
// (a scene without one ignores them). Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class Button;
class Image;
class Text;

// One level: its job and what its stars ask for.
struct LevelData {
    std::string title;               // "Town Streets"
    std::string brief;               // what the job is, shown before it starts
    std::vector<std::string> steps;  // the tasks in order, by name ("TownRun" is AllPoints/TaskTownRun)
    float timeTarget = 0;            // game seconds from GO to the end of the last task; 0: none
    float damageLimit = 1;           // health lost (0..1 of the bar) the third star allows
    std::int32_t starCoins = 0;      // coins paid per star when the level is finished
    float extraLoad = 0;             // kg this level's deliveries put on the trolley over their cargo's own

    static void Describe(TypeBuilder<LevelData>& t);
};

// A level's result, as scored when its last task ends.
struct LevelScore {
    bool inTime = false;
    bool careful = false;
    int stars = 0;       // 1 + inTime + careful
    int bonus = 0;       // stars × starCoins
};
LevelScore ScoreLevel(const LevelData& level, float seconds, float damage);

// "2:05" for 125 seconds (minutes unbounded, seconds rounded down).
std::string ClockText(float seconds);

class LevelManager final : public Behaviour {
public:
    // The manager of the loaded play scene (stale once the scene is gone).
    static inline Ref<LevelManager> _Instance;

    std::vector<LevelData> levels;

    // The level bar (top centre) and the free roam goal line in its place.
    Ref<GameObject> levelBar;
    Ref<Text> levelTitleText;
    Ref<Text> levelClockText;
    Ref<GameObject> goalBar;
    Ref<Text> goalText;
    // The brief before the level starts; its GO button calls BeginLevel.
    Ref<GameObject> briefPanel;
    Ref<Text> briefTitle;
    Ref<Text> briefBody;
    Ref<Text> briefTarget;
    // The end panel; Next calls NextLevel, Retry and Home the controller's restart and home.
    Ref<GameObject> endPanel;
    Ref<Text> endTitle;
    std::vector<Ref<Image>> endStars;  // three: finished, in time, careful
    Ref<Text> endTimeText;
    Ref<Text> endDamageText;
    Ref<Text> endCoinsText;
    Ref<GameObject> endNext;
    Color starLit = Color{1.0f, 0.82f, 0.4f, 1.0f};
    Color starDim = Color{1.0f, 1.0f, 1.0f, 0.18f};
    float startBehind = 25;  // metres before the first task's start volume the truck stands

    // The level being played (0-based), or -1 in free roam.
    int level() const { return level_; }
    int step() const { return step_; }
    float clock() const { return clock_; }
    float damage() const { return damage_; }
    const LevelScore& score() const { return score_; }
    bool finished() const { return finished_; }

    // ---- scene-bindable
    void BeginLevel();  // the brief's GO: the clock starts, the game runs
    void NextLevel();   // the end panel's Next: the next level, through the controller's restart

    // ---- reports from the tasks (the object is the task's start object)
    static void TaskStarted(GameObject& start);
    static void TaskCompleted(GameObject& start, std::int32_t reward);
    static void TaskSequenceEnded(GameObject& start);

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<LevelManager>& t);

private:
    enum class Phase { Setup, Brief, Driving, BetweenSteps, Finishing, Ended };

    void Setup();
    void SetupLevel();
    void SetupFreeRoam();
    int StepOf(const GameObject& start) const;  // the step of the level whose task this is, or -1
    int TaskIndexOf(const GameObject& start) const;
    void ShowOnly(int step);
    void PlaceTruckBefore(int step);
    void Finish();
    void ShowEnd();
    void RefreshBar();
    void RefreshGoal();
    void OnStarted(GameObject& start);
    void OnCompleted(GameObject& start, std::int32_t reward);
    void OnSequenceEnded(GameObject& start);

    int level_ = -1;
    Phase phase_ = Phase::Setup;
    int step_ = 0;
    float clock_ = 0;
    float damage_ = 0;
    float lastHealth_ = 1;
    int shownSeconds_ = -1;
    bool truckMoved_ = false;
    bool advance_ = false;  // the step's sequence is over: the next step starts next frame
    bool finished_ = false;
    std::int32_t earned_ = 0;  // the tasks' rewards paid in this level
    LevelScore score_;
    float loadAdded_ = 0;  // kg this level put on the trolley for the delivery under way
    std::vector<Ref<GameObject>> tasks_;  // AllPoints/Task<Name>, in the template's order
    std::vector<std::string> taskNames_;  // their names without "Task"
    std::vector<bool> taskDone_;          // free roam: done in this run
    std::vector<Ref<GameObject>> coins_;
    int coinsLeft_ = -1;
    unsigned goalTick_ = 0;
    int jobsLeft_ = -1;
};

}  // namespace hw
