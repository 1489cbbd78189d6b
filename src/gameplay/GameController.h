#pragma once
// The controller of the play scene, one per "GamePlay", reached by the rest of the scene through
// `_Instance`. At creation it makes the player's truck from the garage's choice; before the
// first frame it lays out the task points, collects the trigger objects and the trolley's cargo
// markers, starts the gameplay music and wires the radio, applies the stored control scheme and
// shows the coin balance.
//
// It owns every element of the play screen: the task popup and the progress displays that the
// tasks drive, the fuel and repair popup with its filling overlay, the floating reward texts,
// the radio, the pause panel and the loading screen; and it implements pause, home and restart
// with their ad steps and fixed real-time waits (they run while the time scale is 0).
//
// Calls into the sound manager are skipped when there is none. Scene elements left unset are
// skipped too, so a fixture scene may hold only what it tests. Main thread only.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/audio/AudioFields.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "state/SceneHandles.h"

namespace hw {

class Button;
class Image;
class PlayerVehicle;
class Text;
class TrollyItems;
class TweenAnimation;
enum class Items : std::int32_t;

class GameController final : public Behaviour {
public:
    // The live controller of the play scene; never cleared (a controller of an unloaded scene
    // tests false). Kept in the scene-wide handle table.
    static inline Ref<GameController>& _Instance = SceneHandles::gameController;

    TemplateRef _allPointsPrefeb;          // the task points, copied once before the first frame
    std::vector<TemplateRef> _playerCar;   // one truck per garage entry, in garage order
    Ref<GameObject> _trollyModel;          // the trolley with its cargo markers and hitch

    // Task popup.
    Ref<GameObject> task_PopUp;
    Ref<Image> task_PopUpItemIcon;
    Ref<Text> task_PopUpItemTitle;
    Ref<Text> task_PopUpItemReward;
    Ref<Text> task_PopUpItemBrief;  // the task in a line: what to do, how far, where
    Ref<Button> task_StartButton;

    // Fuel and repair popup.
    Ref<GameObject> fr_PopUpPannel;
    Ref<GameObject> fuel_PopUpItems;
    Ref<GameObject> repair_PopUpItems;
    Ref<Text> fr_PopUpItemTitle;
    Ref<Button> fr_BuyButton;
    Ref<Button> fr_WatchVideoButton;

    // Fuel and repair filling.
    Ref<GameObject> fillingPannel;
    Ref<Text> fillingTitle;
    Ref<GameObject> fillingFuel;
    Ref<GameObject> fillingRepair;
    Ref<Image> fillingBar;
    Ref<Image> gp_RepairFillingBar;  // the truck's health, fill 0..1 (1 undamaged); never stored
    Ref<TweenAnimation> gp_RepairAnimation;  // the health bar's warning animation
    Ref<TweenAnimation> gp_FuelAnimation;    // held for the scene; nothing plays it

    // Radio.
    Ref<Text> _songNameText;
    Ref<Button> _nextSoundButton;
    Ref<Button> _prevSoundButton;
    Ref<Image> _radioButton;  // tinted red while the radio is off, green while it plays

    // Minimap button: held for the scene; the minimap behaviour works it.
    Ref<Image> _miniMapZoomButton;
    SpriteRef miniMapZoomImage;
    SpriteRef miniMapUnZoomImage;

    // Panels.
    Ref<GameObject> _LoadingScreen;
    Ref<GameObject> _PausePannel;

    // Floating reward texts.
    Ref<GameObject> _floatTextCanvas;
    TemplateRef _floatingTextGameobject;  // carries a Text and a FloatinhText
    Ref<Text> _coin_GamePlayText;

    // Checkpoint and parking progress, driven by the tasks.
    Ref<GameObject> _checkPointBar;
    Ref<Text> _totalCheckPointText;
    Ref<Text> _remainingCheckPointText;
    Ref<GameObject> _parkingFillBar;
    Ref<Image> _parkingFiller;

    // Sounds.
    ClipPtr _taskCompleteClip;
    Ref<GameObject> fuelFillSounds;  // active while fuel fills
    Ref<GameObject> repairSounds;    // active while repairing

    // The player's truck, made at creation from _playerCar.
    Ref<GameObject> _SpawnPlayerCar;

    // Where each floating text starts, local to _floatTextCanvas, whatever was collected where.
    static constexpr Vec3 kFloatingTextStart{-294.0f, -74.0f, 0.0f};
    // Health below this opens the repair popup; below kWarningHealth the bar warns.
    static constexpr float kRepairHealth = 0.1f;
    static constexpr float kWarningHealth = 0.5f;

    // ---- scene-bindable operations
    // Click, then the on-screen control scheme 0..3; other values change nothing. Not stored.
    void SetMobileController(int index);
    // The coin counter shows the stored balance, and animates (except at scene start).
    void LoadCoinsGamePlay();
    // Shows or hides every object tagged "Triggers" (as collected before the first frame).
    void AllTriggerStatus(bool status);
    // Shows or hides every cargo marker of the trolley.
    void TrollyItemsStatus(bool status);
    // Shows exactly the markers of one cargo kind.
    void TrollyItemActivitator(Items _item);
    // The radio button: next track, or off after the last; tints the button.
    void Sound_IsMute();
    // true: pause (time scale 0, the loading screen for 3 real seconds, then the pause panel);
    // false: resume.
    void OnPause(bool pasue);
    // The loading screen, an interstitial 0.5 s later, "MainMenu" / "GamePlay" 3 real s after.
    void OnHome();
    void OnRestart();

    // ---- fuel and repair
    // Opens the station popup of the kind and binds its buttons to it (replacing what an earlier
    // popup bound, so a fuel station's buy button never also repairs).
    void Show_FR_PopUp(bool isfuel);
    // Hides the popup and clears both buttons.
    void Disable_FR_PopUp();
    // Hold the truck and fill, one step of `speed` per rendered frame, then let it go again.
    void FuelFillCar();
    void RepairCar();
    // The watch-video button: a rewarded video that pays one refill or repair when watched.
    void OnWatchVideo_FR(bool isfuel);

    // ---- floating reward texts
    // Queues "+ ItemVal itemName"; texts are shown one by one, 0.15 game seconds apart.
    void Add_ItemtoQueue(std::string itemName, int ItemVal);
    // "+10 coins" ("+1 coin") for an item named "Coin".
    static std::string FloatingText(const std::string& itemName, std::int32_t value);

    // The vehicle of the player's truck, or null.
    PlayerVehicle* PlayerTruck() const;

    void OnCreate() override;
    void OnStart() override;

    static void Describe(TypeBuilder<GameController>& t);

private:
    friend struct GameControllerProbe;  // tests read the queues and the fill step

    TimedRoutine LoadScene(std::string sceneName);
    TimedRoutine PauseAds();
    TimedRoutine FillingBar(float currentCoins, bool _isFuelPoint);
    TimedRoutine ShowFloatingText();
    void BindPopupButtons(bool isfuel);

    std::deque<std::string> floatingItemNameQueue;
    std::deque<std::int32_t> floatingItemValueQueue;
    bool floatingtextflag = true;  // no display routine runs
    Ref<TweenAnimation> _coin_GamePlayTextTween;
    std::vector<Ref<TrollyItems>> _trollyItems;
    std::vector<Ref<GameObject>> _allTriggers;
    float speed = 0.001f;  // fill step per frame
};

}  // namespace hw
