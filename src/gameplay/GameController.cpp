#include "gameplay/GameController.h"

#include <algorithm>

#include "ads/AdsController.h"
#include "ads/InGameAdController.h"
#include "audio/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Instantiate.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/PersistedKeys.h"
#include "tasks/TrollyItems.h"

namespace hw {

namespace {

void Click() {
    if (SoundManager* s = SoundManager::Instance.Get()) s->ButtonSound();
}

// An empty reference is passed over, so callers can switch elements without testing them first.
void Show(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.Get()) g->SetActive(active);
}

// The two kinds of station, side by side.
struct StationKind {
    const char* popupTitle;
    const char* fillingTitle;
};
constexpr StationKind kFuel{"Fuel Station", "Filling the Tank"};
constexpr StationKind kRepair{"Repair Station", "Repairing the Truck"};

}  // namespace

void GameController::Describe(TypeBuilder<GameController>& t) {
    t.Field("_allPointsPrefeb", &GameController::_allPointsPrefeb);
    t.Field("_playerCar", &GameController::_playerCar);
    // The play scene makes the player's truck from this list: an empty list or a missing entry
    // would leave it without one.
    t.Check([](const JsonValue& fields) -> CheckResult {
        const JsonValue cars = fields["_playerCar"];
        if (!fields.Has("_playerCar")) return std::nullopt;
        if (cars.Size() == 0) return Problem("the play scene needs at least one truck template", "/_playerCar");
        for (std::size_t i = 0; i < cars.Size(); ++i)
            if (cars[i].IsNull()) return Problem("no truck template here: every entry is a truck", "/_playerCar/" + std::to_string(i));
        return std::nullopt;
    });
    t.Field("_trollyModel", &GameController::_trollyModel);
    t.Field("task_PopUp", &GameController::task_PopUp);
    t.Field("task_PopUpItemIcon", &GameController::task_PopUpItemIcon);
    t.Field("task_PopUpItemTitle", &GameController::task_PopUpItemTitle);
    t.Field("task_PopUpItemReward", &GameController::task_PopUpItemReward);
    t.Field("task_PopUpItemBrief", &GameController::task_PopUpItemBrief);
    t.Field("task_StartButton", &GameController::task_StartButton);
    t.Field("fr_PopUpPannel", &GameController::fr_PopUpPannel);
    t.Field("fuel_PopUpItems", &GameController::fuel_PopUpItems);
    t.Field("repair_PopUpItems", &GameController::repair_PopUpItems);
    t.Field("fr_PopUpItemTitle", &GameController::fr_PopUpItemTitle);
    t.Field("fr_BuyButton", &GameController::fr_BuyButton);
    t.Field("fr_WatchVideoButton", &GameController::fr_WatchVideoButton);
    t.Field("fillingPannel", &GameController::fillingPannel);
    t.Field("fillingTitle", &GameController::fillingTitle);
    t.Field("fillingFuel", &GameController::fillingFuel);
    t.Field("fillingRepair", &GameController::fillingRepair);
    t.Field("fillingBar", &GameController::fillingBar);
    t.Field("gp_RepairFillingBar", &GameController::gp_RepairFillingBar);
    t.Field("gp_RepairAnimation", &GameController::gp_RepairAnimation);
    t.Field("gp_FuelAnimation", &GameController::gp_FuelAnimation);
    t.Field("_songNameText", &GameController::_songNameText);
    t.Field("_nextSoundButton", &GameController::_nextSoundButton);
    t.Field("_prevSoundButton", &GameController::_prevSoundButton);
    t.Field("_radioButton", &GameController::_radioButton);
    t.Field("_miniMapZoomButton", &GameController::_miniMapZoomButton);
    t.Field("miniMapZoomImage", &GameController::miniMapZoomImage);
    t.Field("miniMapUnZoomImage", &GameController::miniMapUnZoomImage);
    t.Field("_LoadingScreen", &GameController::_LoadingScreen);
    t.Field("_PausePannel", &GameController::_PausePannel);
    t.Field("_floatTextCanvas", &GameController::_floatTextCanvas);
    t.Field("_floatingTextGameobject", &GameController::_floatingTextGameobject);
    t.Field("_coin_GamePlayText", &GameController::_coin_GamePlayText);
    t.Field("_checkPointBar", &GameController::_checkPointBar);
    t.Field("_totalCheckPointText", &GameController::_totalCheckPointText);
    t.Field("_remainingCheckPointText", &GameController::_remainingCheckPointText);
    t.Field("_parkingFillBar", &GameController::_parkingFillBar);
    t.Field("_parkingFiller", &GameController::_parkingFiller);
    t.Field("_taskCompleteClip", &GameController::_taskCompleteClip);
    t.Field("fuelFillSounds", &GameController::fuelFillSounds);
    t.Field("repairSounds", &GameController::repairSounds);
    t.Method("SetMobileController", &GameController::SetMobileController);
    t.Method("LoadCoinsGamePlay", &GameController::LoadCoinsGamePlay);
    t.Method("AllTriggerStatus", &GameController::AllTriggerStatus);
    t.Method("TrollyItemsStatus", &GameController::TrollyItemsStatus);
    t.Method("Sound_IsMute", &GameController::Sound_IsMute);
    t.Method("OnPause", &GameController::OnPause);
    t.Method("OnHome", &GameController::OnHome);
    t.Method("OnRestart", &GameController::OnRestart);
    t.Method("Show_FR_PopUp", &GameController::Show_FR_PopUp);
    t.Method("Disable_FR_PopUp", &GameController::Disable_FR_PopUp);
    t.Method("FuelFillCar", &GameController::FuelFillCar);
    t.Method("RepairCar", &GameController::RepairCar);
    t.Method("OnWatchVideo_FR", &GameController::OnWatchVideo_FR);
}

// Looks the vehicle up afresh on each call, so a truck that was never made or has been destroyed
// gives null; callers have to test the result.
PlayerVehicle* GameController::PlayerTruck() const {
    GameObject* truck = _SpawnPlayerCar.Get();
    return truck ? truck->GetComponent<PlayerVehicle>() : nullptr;
}

// ---- creation and start

void GameController::OnCreate() {
    // Published ahead of the early return below, so the rest of the scene finds a controller even
    // when no truck is made.
    _Instance = this;
    // A restart chosen during a pause loads the scene without raising the time scale from 0, so it
    // is reset here.
    Time::SetTimeScale(1.0f);
    if (_playerCar.empty()) {
        Log::Warning("GameController on " + gameObject().Path() + ": no truck templates in _playerCar; no truck is made");
        return;
    }
    // The garage list and _playerCar are kept in the same order by the scenes, but the choice
    // is a process-wide number that outlives any one list: a choice the list does not have
    // falls back to the nearest truck it has instead of reading past its end.
    const std::int32_t chosen = Selections::TruckSelected;
    // With three templates last is 2, so a choice of 5 becomes 2 and a choice of -1 becomes 0. The
    // empty list has already returned, which keeps the upper bound from being -1, a range
    // std::clamp does not accept.
    const std::int32_t last = static_cast<std::int32_t>(_playerCar.size()) - 1;
    const std::int32_t index = std::clamp(chosen, 0, last);
    if (index != chosen)
        Log::Warning("GameController: truck " + std::to_string(chosen) + " is not in _playerCar (0 to " +
                     std::to_string(last) + "); truck " + std::to_string(index) + " is used");
    _SpawnPlayerCar = &Instantiate(_playerCar[static_cast<std::size_t>(index)]);
}

void GameController::OnStart() {
    AdsController::Instance()->ChangeBannerPosition(BannerAnchor::TopRight);
    // Copied before the tag search below, so that trigger objects inside the copy can be found by
    // it.
    if (_allPointsPrefeb) Instantiate(_allPointsPrefeb);

    _trollyItems.clear();
    if (GameObject* trolley = _trollyModel.Get())
        for (TrollyItems* marker : trolley->GetComponentsInChildren<TrollyItems>()) _trollyItems.emplace_back(marker);
    _allTriggers.clear();
    // This is a snapshot: objects tagged later are not switched by AllTriggerStatus, and destroyed
    // ones become empty references that Show passes over.
    for (GameObject* o : world().FindAllWithTag("Triggers")) _allTriggers.emplace_back(o);

    if (SoundManager* sound = SoundManager::Instance.Get()) {
        sound->StartGamePlaySound();
        if (Button* next = _nextSoundButton.Get())
            next->onClick.AddListener([] {
                // The manager is looked up at each press instead of being captured, so the
                // listener holds no pointer that could go stale.
                if (SoundManager* s = SoundManager::Instance.Get()) s->NextSound();
            });
        if (Button* prev = _prevSoundButton.Get())
            prev->onClick.AddListener([] {
                if (SoundManager* s = SoundManager::Instance.Get()) s->PrevSound();
            });
        // The radio writes the title of every track it starts into this scene's text.
        SoundManager::songTitleText = [self = Ref<GameController>(this)]() -> Text* {
            // The callback is stored in a static of SoundManager and can outlive this scene. It
            // therefore holds a Ref, and returns null once the controller is gone.
            GameController* gc = self.Get();
            return gc ? gc->_songNameText.Get() : nullptr;
        };
        // The music was started before songTitleText pointed at this scene, so the title of the
        // track already playing is written here directly.
        if (Text* title = _songNameText.Get())
            if (AudioSource* music = sound->audio_SourceBG.Get(); music && music->clip())
                title->SetText(music->clip()->Name());
    }

    // Goes through the same entry point as the buttons, so the click is played here as well.
    SetMobileController(KeyValueStore::Current().GetInt(keys::Controls, keys::kControlsDefault));
    LoadCoinsGamePlay();
    // Taken after the first refresh, so the counter does not animate as the scene starts.
    if (Text* coins = _coin_GamePlayText.Get()) _coin_GamePlayTextTween = coins->gameObject().GetComponent<TweenAnimation>();
}

// ---- the play screen

void GameController::SetMobileController(int index) {
    Click();
    ControlScheme::Set(index);  // 0..3; anything else leaves the scheme as it is
}

void GameController::LoadCoinsGamePlay() {
    // Reads the store each time instead of keeping a copy, so a caller that changes the balance
    // has to save it before calling.
    if (Text* coins = _coin_GamePlayText.Get())
        coins->SetText(std::to_string(KeyValueStore::Current().GetInt(keys::Coins, 0)));
    if (TweenAnimation* tween = _coin_GamePlayTextTween.Get()) tween->Restart();
}

void GameController::AllTriggerStatus(bool status) {
    for (const Ref<GameObject>& o : _allTriggers) Show(o, status);
}

void GameController::TrollyItemsStatus(bool status) {
    for (const Ref<TrollyItems>& marker : _trollyItems)
        if (TrollyItems* m = marker.Get()) m->gameObject().SetActive(status);
}

void GameController::TrollyItemActivitator(Items _item) {
    // Every live marker is set one way or the other, so the previously shown kind need not be
    // hidden first.
    for (const Ref<TrollyItems>& marker : _trollyItems)
        if (TrollyItems* m = marker.Get()) m->gameObject().SetActive(m->_itemType == _item);
}

void GameController::Sound_IsMute() {
    SoundManager* sound = SoundManager::Instance.Get();
    if (!sound) return;
    sound->ButtonSound();
    // The tint below is taken from the music volume, so this call has to change the radio's state
    // first.
    sound->AllSoundPlay();
    Image* button = _radioButton.Get();
    const AudioSource* music = sound->audio_SourceBG.Get();
    // Volume stands for the radio's state: 0 gives red, 0.3 gives green.
    if (button && music) button->colour = music->volume() <= 0 ? Color::Red() : Color::Green();
}

// ---- pause, home, restart

void GameController::OnPause(bool pasue) {
    Click();
    // From the press to resume, home or restart the game stands still: an ad ending or a slow
    // motion running out meanwhile does not start it again.
    if (pasue) {
        InGameAdController::_adsCounterflag = false;
        Time::HoldTimeScale(0.0f);
        StartRoutine(PauseAds());
    } else {
        InGameAdController::_adsCounterflag = true;
        Show(_PausePannel, false);
        Time::ReleaseTimeScale(1.0f);
    }
}

TimedRoutine GameController::PauseAds() {
    Show(_LoadingScreen, true);
    // Real seconds, because OnPause has already set the time scale to 0 and a wait in game time
    // would not finish.
    co_await WaitRealSeconds{0.5f};
    AdsController::Instance()->CompleteAds();
    co_await WaitRealSeconds{1.0f};
    co_await WaitRealSeconds{1.5f};
    Show(_LoadingScreen, false);
    Show(_PausePannel, true);
}

void GameController::OnHome() {
    Click();
    Time::ReleaseTimeScale();  // still 0; the next scene sets its own
    StartRoutine(LoadScene(std::string(scenes::MainMenu)));
}

void GameController::OnRestart() {
    Click();
    Time::ReleaseTimeScale();
    StartRoutine(LoadScene(std::string(scenes::GamePlay)));
}

// The name is taken by value so that it lives in the coroutine frame; a reference to the caller's
// temporary string would dangle after the first suspension.
TimedRoutine GameController::LoadScene(std::string sceneName) {
    Show(_LoadingScreen, true);
    // Home and restart can be chosen while the game is paused, so these waits must not depend on
    // the time scale either.
    co_await WaitRealSeconds{0.5f};
    // The result is not consulted: the scene changes 2.5 real seconds later whether or not an ad
    // appeared.
    AdsController::Instance()->ShowInterstitial();
    co_await WaitRealSeconds{1.0f};
    co_await WaitRealSeconds{1.5f};
    world().LoadScene(sceneName);
}

// ---- fuel and repair

void GameController::BindPopupButtons(bool isfuel) {
    // Every popup binds its own kind afresh. Adding to what an earlier popup left (the damage
    // popup has no station to clear it) would make a fuel station's buy button repair too, and
    // one press of watch-video ask for two videos.
    Ref<GameController> self(this);
    if (Button* video = fr_WatchVideoButton.Get()) {
        video->onClick.RemoveAllListeners();
        // The listener captures a Ref, not this, so a press after the controller is gone does
        // nothing. The kind is copied at binding and stays with the button until it is bound
        // again.
        video->onClick.AddListener([self, isfuel] {
            if (GameController* gc = self.Get()) gc->OnWatchVideo_FR(isfuel);
        });
    }
    if (Button* buy = fr_BuyButton.Get()) {
        buy->onClick.RemoveAllListeners();
        buy->onClick.AddListener([self, isfuel] {
            if (GameController* gc = self.Get()) isfuel ? gc->FuelFillCar() : gc->RepairCar();
        });
    }
}

void GameController::Show_FR_PopUp(bool isfuel) {
    Show(fr_PopUpPannel, true);
    // The two item groups are switched in opposite directions, so going from a fuel popup straight
    // to a repair popup needs no close in between.
    Show(fuel_PopUpItems, isfuel);
    Show(repair_PopUpItems, !isfuel);
    if (Text* title = fr_PopUpItemTitle.Get()) title->SetText((isfuel ? kFuel : kRepair).popupTitle);
    BindPopupButtons(isfuel);
}

void GameController::Disable_FR_PopUp() {
    Show(fr_PopUpPannel, false);
    // Both buttons are now without actions, so reopening has to go through Show_FR_PopUp, which
    // binds them again; activating the panel alone would show buttons that do nothing.
    if (Button* buy = fr_BuyButton.Get()) buy->onClick.RemoveAllListeners();
    if (Button* video = fr_WatchVideoButton.Get()) video->onClick.RemoveAllListeners();
}

void GameController::FuelFillCar() {
    Show(fuelFillSounds, true);
    Show(fillingPannel, true);
    Show(fr_PopUpPannel, false);
    PlayerVehicle* truck = PlayerTruck();
    // The high drag holds the truck while it fills; FillingBar lowers it to 0.01 at the end.
    if (truck) truck->SetBodyDrag(500.0f);
    if (Text* title = fillingTitle.Get()) title->SetText(kFuel.fillingTitle);
    Show(fillingFuel, true);
    // Converts the tank's 0 to 100 into a fill of 0 to 1, so 35 starts the bar at 0.35. Without a
    // truck it starts at 1, and FillingBar takes one step before hiding the overlay again.
    StartRoutine(FillingBar(truck ? truck->fuelTank() / 100.0f : 1.0f, true));
}

void GameController::RepairCar() {
    Show(repairSounds, true);
    Show(fillingPannel, true);
    Show(fr_PopUpPannel, false);
    if (PlayerVehicle* truck = PlayerTruck()) truck->SetBodyDrag(500.0f);
    if (Text* title = fillingTitle.Get()) title->SetText(kRepair.fillingTitle);
    Show(fillingRepair, true);
    // The bar's own fill is the record of health, so the repair continues from what it shows.
    // Without a bar it starts at 1 and ends after a single step.
    const Image* health = gp_RepairFillingBar.Get();
    StartRoutine(FillingBar(health ? health->fillAmount() : 1.0f, false));
}

TimedRoutine GameController::FillingBar(float currentCoins, bool _isFuelPoint) {
    // One step per rendered frame, whatever the time scale: filling goes on during a pause.
    float v = currentCoins;
    // From 0.35 at 0.001 a step this takes about 650 frames, near 11 seconds at 60 frames per
    // second. The test precedes the step, so the last value written lies just above 1, and a start
    // at exactly 1 still takes one step.
    while (v <= 1.0f) {
        v = v + speed;
        if (_isFuelPoint) {
            // Looked up on every step, because the truck could be destroyed while the routine is
            // suspended between frames.
            if (PlayerVehicle* truck = PlayerTruck()) truck->SetFuelTank(v * 100.0f);
        } else if (Image* health = gp_RepairFillingBar.Get()) {
            health->SetFillAmount(v);
            health->colour = Color::Green();
        }
        if (Image* bar = fillingBar.Get()) bar->SetFillAmount(v);
        // Gives the frame back after each step; without this suspension the whole fill would
        // complete at once and the bar would not be seen moving.
        co_await NextFrame{};
    }
    // The parts of both kinds are hidden, whichever was filling, so the cleanup needs no branch on
    // _isFuelPoint.
    Show(fillingPannel, false);
    Show(fillingFuel, false);
    Show(fillingRepair, false);
    if (TweenAnimation* warning = gp_RepairAnimation.Get()) {
        // Rewound before it is paused, so that the warning comes to rest at its start and not
        // partway through.
        warning->Rewind();
        warning->Pause();
    }
    if (PlayerVehicle* truck = PlayerTruck()) {
        // Undoes the 500 set when filling began; without it the truck would stay held. The engine
        // is started only if it is not running, and after the tank has been filled.
        truck->SetBodyDrag(0.01f);
        if (!truck->engineRunning()) truck->StartEngine();
    }
    Show(fuelFillSounds, false);
    Show(repairSounds, false);
    co_await NextFrame{};
}

void GameController::OnWatchVideo_FR(bool isfuel) {
    AdsController& ads = *AdsController::Instance();
    Ref<GameController> self(this);
    // Both ad routes below share this payout, which starts the same filling as the buy button. An
    // ad may end after the scene has gone, hence the Ref. If neither route is available, the press
    // has no effect.
    auto pay = [self, isfuel] {
        if (GameController* gc = self.Get()) isfuel ? gc->FuelFillCar() : gc->RepairCar();
    };
    if (ads.IsRewaredVideo()) {
        // Bound to this one video: the refill is paid once when it is watched to the end, and
        // never again by a later video shown for something else.
        ads.ShowRewaredVideoPayingOnce(pay);
    } else if (ads.CorvoRewardedHandler) {
        ads.ShowRewardedAd();
        ads.LoadRewardedAd();
        // A new event replaces whatever rewardFunction held. Adding a listener to the old one
        // would leave earlier payouts in place, to be paid again along with this one.
        auto payout = std::make_shared<SceneEvent>();
        payout->AddListener(pay);
        ads.rewardFunction = std::move(payout);
    }
}

// ---- floating reward texts

std::string GameController::FloatingText(const std::string& itemName, std::int32_t value) {
    // "+10 coins", "+1 coin": the item's name in lower case, plural but for one.
    std::string name = itemName;
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (value != 1 && !name.empty() && name.back() != 's') name += 's';
    return "+" + std::to_string(value) + " " + name;
}

void GameController::Add_ItemtoQueue(std::string itemName, int ItemVal) {
    // The queues run in parallel: a name and its value share the same position, so both must be
    // pushed and popped together or texts would show another item's amount.
    floatingItemNameQueue.push_back(std::move(itemName));
    floatingItemValueQueue.push_back(ItemVal);
    // True means no display routine is running. It is lowered before the start, so further rewards
    // only join the queues: three coins at once give one routine and three texts, 0.15 seconds
    // apart, not three routines with overlapping texts.
    if (floatingtextflag) {
        floatingtextflag = false;
        StartRoutine(ShowFloatingText());
    }
}

TimedRoutine GameController::ShowFloatingText() {
    // One routine walks the whole burst, a text every 0.15 game seconds, and goes idle when the
    // queues run dry.
    while (true) {
        // Checked again after each wait, so a reward queued during the last 0.15 seconds is still
        // picked up by this routine. Raising the flag lets the next reward start a new one.
        if (floatingItemNameQueue.empty() || floatingItemValueQueue.empty()) {
            floatingtextflag = true;
            co_return;
        }
        // Without a template nothing is ever shown and the display never goes idle again:
        // later rewards only queue up.
        if (!_floatingTextGameobject) co_return;
        GameObject& copy = Instantiate(_floatingTextGameobject);
        // The parent is set first because the position that follows is local to it.
        copy.SetParent(_floatTextCanvas.Get(), true);
        copy.transform().SetLocalPosition(kFloatingTextStart);
        // Interface elements are placed by their layout (y down), not their transform.
        if (UiLayout* layout = copy.GetComponent<UiLayout>())
            layout->anchoredPosition = {kFloatingTextStart.x, -kFloatingTextStart.y};
        // Moved out before pop_front destroys the element. Both entries are gone before the wait,
        // so rewards arriving meanwhile go behind those still queued.
        std::string name = std::move(floatingItemNameQueue.front());
        floatingItemNameQueue.pop_front();
        const std::int32_t value = floatingItemValueQueue.front();
        floatingItemValueQueue.pop_front();
        if (Text* text = copy.GetComponentInChildren<Text>()) text->SetText(FloatingText(name, value));
        // Game time, so a pause also halts the burst and the remaining texts follow after
        // resuming.
        co_await WaitGameSeconds{0.15f};
    }
}

}  // namespace hw
