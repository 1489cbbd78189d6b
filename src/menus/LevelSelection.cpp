/*
 * Draws the level buttons from stored progress and starts the chosen level. SeedUnlockLevels gives
 * the number of open levels, and ApplyLocks and ApplyStars turn that one number into marks,
 * clickability and stars; both must get the same count, or a button's lock and stars disagree. A
 * press goes through onPlay, which records the level before the OnPlayads routine puts up the
 * overlay, waits and loads the play scene.
 */
#include "menus/LevelSelection.h"

#include <limits>
#include <string>

#include "menus/MenuScreensController.h"
#include "menus/ModeSelection.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace hw {
namespace {

void SetChildActive(GameObject& button, std::size_t child, bool active) {
    if (child < button.children().size()) button.children()[child]->SetActive(active);
}

}  // namespace

void LevelSelection::Describe(TypeBuilder<LevelSelection>& t) {
    t.Field("LevelsParent", &LevelSelection::LevelsParent);
    t.Field("UnPlayedImage", &LevelSelection::UnPlayedImage);
    t.Field("StarLit", &LevelSelection::StarLit);
    t.Field("StarDim", &LevelSelection::StarDim);
    t.Method("onPlay", &LevelSelection::onPlay);
    t.Method("UnlockAllLevels", &LevelSelection::UnlockAllLevels);
}

void LevelSelection::OnCreate() { _Insatnce = this; }

void LevelSelection::OnStart() {
    Time::SetTimeScale(1.0f);
    const int open = SeedUnlockLevels(KeyValueStore::Current());
    Log::Info(std::to_string(open));
    ApplyLocks(open);
    ApplyStars(open);
    GameObject* parent = LevelsParent.Get();
    // Leaves before open - 1 can go below zero. With 3 levels open, the button marked below is
    // child 2, which is level 3.
    if (!parent || open < 1) return;
    const auto& buttons = parent->children();
    // Only a level that exists can be marked: with more levels open than buttons, none is.
    if (static_cast<std::size_t>(open - 1) < buttons.size())
        if (Image* image = buttons[static_cast<std::size_t>(open - 1)]->GetComponent<Image>()) image->sprite = UnPlayedImage;
}

void LevelSelection::ApplyLocks(int open) {
    GameObject* parent = LevelsParent.Get();
    if (!parent) return;
    const auto& buttons = parent->children();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        GameObject& b = *buttons[i];
        // The sign is tested before the cast, since a negative count would become a huge unsigned
        // number and open every button. With open at 3, children 0 to 2 are open.
        const bool isOpen = open > 0 && i < static_cast<std::size_t>(open);
        SetChildActive(b, 1, !isOpen);  // lock mark
        SetChildActive(b, 2, isOpen);   // open mark
        if (Button* button = b.GetComponent<Button>()) button->SetInteractable(isOpen);
    }
}

void LevelSelection::ApplyStars(int open) {
    GameObject* parent = LevelsParent.Get();
    if (!parent) return;
    const KeyValueStore& store = KeyValueStore::Current();
    const auto& buttons = parent->children();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        GameObject* stars = buttons[i]->FindChild("Stars");
        if (!stars) continue;
        const bool isOpen = open > 0 && i < static_cast<std::size_t>(open);
        stars->SetActive(isOpen);
        // Keys count levels from 1 and children from 0, hence the + 1. Stars never won read as 0
        // and are all dim.
        const int won = store.GetInt(keys::LevelStarsKey(static_cast<int>(i) + 1), 0);
        const auto& marks = stars->children();
        // With 2 stars won, marks 0 and 1 take StarLit and mark 2 takes StarDim. The tint is set
        // on locked levels too, where the parent object is hidden.
        for (std::size_t k = 0; k < marks.size(); ++k)
            if (Image* star = marks[k]->GetComponent<Image>())
                star->colour = won > 0 && k < static_cast<std::size_t>(won) ? StarLit : StarDim;
    }
}

void LevelSelection::onPlay(int LevelNo) {
    Services::Current().analytics.Send("LevelSelected" + std::to_string(LevelNo));
    PlayMenuClick();
    // The number pressed is kept in memory and the one after it goes to the store: level 4 leaves
    // 4 here and 5 under LevelNo. Both are set before the routine that leads to the scene load.
    LevelSelectedNo = LevelNo;
    // A level number at the top of the int range would overflow the +1.
    KeyValueStore::Current().SetInt(keys::LevelNo, LevelNo < std::numeric_limits<int>::max() ? LevelNo + 1 : LevelNo);
    StartRoutine(OnPlayads());
}

TimedRoutine LevelSelection::OnPlayads() {
    ShowMenuLoadingScreen();
    // Real seconds pass whatever the time scale is, so a paused game cannot hold up the load.
    co_await WaitRealSeconds{kOverlayRealSeconds};
    co_await WaitRealSeconds{kWaitRealSeconds};
    world().LoadSceneInBackground(scenes::GamePlay);
}

void LevelSelection::UnlockAllLevels() {
    KeyValueStore& store = KeyValueStore::Current();
    store.SetInt(keys::UnlockLevels, keys::kAllLevels);
    // The count is read back through SeedUnlockLevels rather than assumed, so the buttons follow
    // what the store holds.
    const int open = SeedUnlockLevels(store);
    ApplyLocks(open);
    ApplyStars(open);
}

void LevelSelection::RefreshLocks() {
    const int open = SeedUnlockLevels(KeyValueStore::Current());
    ApplyLocks(open);
    ApplyStars(open);
}

}  // namespace hw
