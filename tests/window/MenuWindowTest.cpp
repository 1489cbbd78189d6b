// The menus as a player sees them at 1280 x 720: haulway opens its window (in the test's virtual
// X server), a play script walks every panel from a first start and takes a screenshot of each,
// and their pixels are checked for what the panel must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "Screenshot.h"

namespace hw {
namespace {

using test::Picture;
using test::Rgb;

// The menu's own colours, as drawn (the interface is not lit).
bool Amber(Rgb c) { return c.r > 225 && c.g > 150 && c.g < 205 && c.b < 70; }          // #ffb703
bool Orange(Rgb c) { return c.r > 225 && c.g > 105 && c.g < 150 && c.b < 50; }         // #fb8500
bool Teal(Rgb c) { return c.r < 80 && c.g > 130 && c.g < 185 && c.b > 115 && c.b < 175; }  // #2a9d8f
bool Red(Rgb c) { return c.r > 195 && c.g < 95 && c.b < 105 && c.b > 30; }             // #e63946
bool Light(Rgb c) { return c.r > 215 && c.g > 215 && c.b > 205; }                      // text
bool Peach(Rgb c) { return c.r > 225 && c.g > 140 && c.g < 180 && c.b > 75 && c.b < 120; }  // the lock badge
// The trucks in the hall's light: the box truck's red cab, the tanker's blue one.
bool TruckRed(Rgb c) { return c.r > 120 && c.g < 70 && c.b < 70; }
bool TruckBlue(Rgb c) { return c.b > 100 && c.b > c.r + 50 && c.b > c.g + 20; }

const char* const kShots[] = {"offer", "main", "garage0", "garage1", "mode", "levels", "shop", "confirm", "short",
                              "settings", "exit", "more", "loading"};

class MenuWindow : public test::WindowSuite<MenuWindow> {
protected:
    static void SetUpTestSuite() {
        Launch({}, [](const std::filesystem::path& dir) {
            const auto shot = [&dir](const char* name) { return "screenshot " + (dir / (std::string(name) + ".png")).string() + "\nframes 2\n"; };
            // From a first start: consent, the offer over the main menu, then every panel.
            return
                "frames 2\npress-key Return\nwait-real 0.8\nframes 3\nexpect-scene MainMenu\n" + shot("offer") +
                "press-key Escape\nframes 2\n" + shot("main") +
                "click Canvas/MainMenu/Play\nframes 2\n" + shot("garage0") +
                "click Canvas/Garage/Next\nframes 2\n" + shot("garage1") +
                "click Canvas/Garage/Prev\nclick Canvas/Garage/PlayButton\nframes 2\n" + shot("mode") +
                "click Canvas/ModeSelection/Career\nframes 2\n" + shot("levels") +
                "press-key Escape\npress-key Escape\npress-key Escape\nclick Canvas/MainMenu/Shop\nframes 2\n" + shot("shop") +
                "set-int Coins 20000\nclick Canvas/CoinsShop/Trucks/Action\nframes 2\n" + shot("confirm") +
                "click Canvas/Purchase/Confirm/Card/Cancel\nset-int Coins 100\nclick Canvas/CoinsShop/Levels/Action\nframes 2\n" +
                shot("short") + "click Canvas/Purchase/Short/Card/Ok\nset-int Coins 1000\n" +
                "press-key Escape\nclick Canvas/MainMenu/Settings\nframes 2\n" + shot("settings") +
                "press-key Escape\npress-key Escape\nframes 2\n" + shot("exit") +
                "press-key Escape\nclick Canvas/MainMenu/OurGames\nframes 2\n" + shot("more") +
                "press-key Escape\nclick Canvas/MainMenu/Play\nclick Canvas/Garage/PlayButton\nclick Canvas/ModeSelection/FreeMode\nframes 2\n" +
                shot("loading");
        });
    }
    static Picture Shot(const char* name) {
        Picture p(ShotFile(std::string(name) + ".png"));
        EXPECT_TRUE(p.Loaded()) << name;
        if (p.Loaded()) {
            EXPECT_EQ(p.width(), 1280) << name;
            EXPECT_EQ(p.height(), 720) << name;
        }
        return p;
    }
};

TEST_F(MenuWindow, AnOfferGreetsTheFirstStartOverTheDimmedMainMenu) {
    const Picture offer = Shot("offer"), main = Shot("main");
    if (!offer.Loaded() || !main.Loaded()) return;
    EXPECT_GT(offer.Share(360, 200, 900, 240, Amber), 0.6) << "the SPECIAL OFFER ribbon";
    EXPECT_GT(offer.Share(900, 188, 948, 234, Red), 0.4) << "its close control";
    EXPECT_LT(offer.Brightness(80, 520, 330, 560), main.Brightness(80, 520, 330, 560)) << "the menu behind is dimmed";
    EXPECT_LT(main.Share(360, 200, 900, 240, Amber), 0.2) << "closed, the offer is gone";
}

TEST_F(MenuWindow, TheMainMenuShowsItsTitlePlayButtonBannerAndTheTruckOnItsStand) {
    const Picture p = Shot("main");
    if (!p.Loaded()) return;
    EXPECT_GT(p.Share(70, 115, 490, 175, Amber), 0.25) << "the amber title";
    EXPECT_GT(p.Share(90, 258, 410, 326, Amber), 0.6) << "PLAY";
    EXPECT_GT(p.Share(1010, 26, 1250, 70, Amber), 0.02) << "the balance, 1000";
    EXPECT_GT(p.Share(600, 200, 960, 470, TruckRed), 0.002) << "the red box truck on the stand";
    EXPECT_GT(p.Brightness(905, 495, 1240, 635), 60.0) << "the promotion picture";
}

TEST_F(MenuWindow, TheGarageShowsTheOwnedTruckToPlayAndTheNextOneToBuy) {
    const Picture owned = Shot("garage0"), locked = Shot("garage1");
    if (!owned.Loaded() || !locked.Loaded()) return;
    EXPECT_GT(owned.Share(960, 620, 1220, 670, Teal), 0.5) << "SELECT & PLAY for the owned truck";
    EXPECT_LT(owned.Share(960, 620, 1220, 670, Amber), 0.05);
    EXPECT_GT(locked.Share(960, 620, 1220, 670, Amber), 0.5) << "BUY for the locked one";
    EXPECT_GT(locked.Share(385, 125, 425, 168, Peach), 0.2) << "the lock badge";
    EXPECT_LT(owned.Share(385, 125, 425, 168, Peach), 0.01);
    // Four bars, each filled in part.
    for (const int y : {272, 332, 392, 452}) {
        const double filled = owned.Share(64, y - 4, 424, y + 4, Amber);
        EXPECT_GT(filled, 0.2) << y;
        EXPECT_LT(filled, 0.98) << y;
    }
    // The stand turns by the clock, so the truck is seen from a slightly different side in each
    // run: the checks ask only for its colour, not for where it is.
    EXPECT_LT(owned.Share(600, 200, 960, 470, TruckBlue), 0.0005) << "the box truck has no blue";
    EXPECT_GT(locked.Share(600, 200, 960, 470, TruckBlue), 0.003) << "the blue tanker on the stand instead";
}

TEST_F(MenuWindow, ModesAndLevelsShowTheirChoicesWithOnlyTheFirstLevelOpen) {
    const Picture mode = Shot("mode"), levels = Shot("levels");
    if (!mode.Loaded() || !levels.Loaded()) return;
    EXPECT_GT(mode.Share(220, 260, 600, 520, Teal), 0.5) << "free roam";
    // Level tiles: 132 px, 6 a row, from x 189 and y 264.
    // The open mark, a white play sign low in the tile (34 px, 12 px off its bottom edge).
    EXPECT_GT(levels.Share(238, 350, 272, 384, Light), 0.15) << "the play mark of the open level";
    EXPECT_LT(levels.Share(189, 264, 321, 396, Peach), 0.001) << "level 1 has no lock";
    for (int i = 1; i < 12; ++i) {
        const int x = 189 + (i % 6) * 154, y = 264 + (i / 6) * 154;
        EXPECT_GT(levels.Share(x, y, x + 132, y + 132, Peach), 0.01) << "a lock on level " << i + 1;
    }
}

TEST_F(MenuWindow, TheShopOffersVideosAndUnlocksAndShowsTheBalance) {
    const Picture p = Shot("shop");
    if (!p.Loaded()) return;
    for (const int x : {370, 640, 910}) EXPECT_GT(p.Share(x - 90, 355, x + 90, 385, Teal), 0.5) << "WATCH VIDEO at " << x;
    for (const int x : {235, 505, 775, 1045}) EXPECT_GT(p.Share(x - 90, 555, x + 90, 585, Orange), 0.5) << "GET at " << x;
    EXPECT_GT(p.Share(550, 160, 700, 196, Amber), 0.05) << "the balance";
}

TEST_F(MenuWindow, ABuyAsksFirstOverTheDimmedShopAndTooFewCoinsAreSaidPlainly) {
    const Picture shop = Shot("shop"), confirm = Shot("confirm"), refusal = Shot("short");
    if (!shop.Loaded() || !confirm.Loaded() || !refusal.Loaded()) return;
    // Each unlock's button carries its price: light figures on the orange.
    for (const int x : {235, 505, 775, 1045}) EXPECT_GT(shop.Share(x - 50, 558, x + 60, 582, Light), 0.03) << "price at " << x;
    EXPECT_GT(confirm.Share(340, 214, 940, 258, Amber), 0.6) << "the CONFIRM PURCHASE ribbon";
    EXPECT_GT(confirm.Share(420, 428, 610, 476, Amber), 0.5) << "BUY";
    EXPECT_GT(confirm.Share(380, 300, 900, 370, Light), 0.03) << "the question's text";
    EXPECT_LT(confirm.Brightness(120, 540, 340, 600), shop.Brightness(120, 540, 340, 600)) << "the shop behind is dimmed";
    EXPECT_GT(refusal.Share(310, 174, 970, 218, Red), 0.6) << "the NOT ENOUGH COINS ribbon";
    EXPECT_GT(refusal.Share(350, 240, 930, 300, Light), 0.03) << "how many more";
    EXPECT_GT(refusal.Share(560, 470, 720, 514, Amber), 0.5) << "DRIVE";
    EXPECT_GT(refusal.Share(360, 470, 510, 514, Teal), 0.5) << "COIN SHOP";
}

TEST_F(MenuWindow, SettingsShowSlidersAtSevenTenthsAndTheChosenScheme) {
    const Picture p = Shot("settings");
    if (!p.Loaded()) return;
    // The music slider's fill runs from 430 to 70 % of 560 px.
    EXPECT_GT(p.Share(440, 264, 780, 272, Amber), 0.8) << "filled part";
    EXPECT_LT(p.Share(850, 264, 980, 272, Amber), 0.05) << "empty part";
    EXPECT_GT(p.Share(190, 476, 390, 560, Amber), 0.1) << "the BUTTONS scheme is marked";
    EXPECT_LT(p.Share(640, 476, 840, 560, Amber), 0.01) << "WHEEL is not";
    EXPECT_GT(p.Share(960, 170, 1110, 210, Teal), 0.5) << "DONE";
}

TEST_F(MenuWindow, TheExitQuestionMoreGamesAndLoadingScreen) {
    const Picture exit = Shot("exit"), more = Shot("more"), loading = Shot("loading");
    if (!exit.Loaded() || !more.Loaded() || !loading.Loaded()) return;
    EXPECT_GT(exit.Share(440, 415, 610, 458, Red), 0.5) << "YES";
    EXPECT_GT(exit.Share(670, 415, 840, 458, Teal), 0.5) << "NO";
    EXPECT_GT(exit.Share(480, 270, 800, 300, Light), 0.1) << "the question";
    for (const int x : {205, 495, 785, 1075}) EXPECT_GT(more.Brightness(x - 120, 265, x + 120, 395), 90.0) << "a promotion at " << x;
    EXPECT_GT(loading.Share(460, 260, 820, 340, Amber), 0.15) << "the loading title";
    EXPECT_LT(loading.Brightness(0, 400, 1280, 600), 40.0) << "over a dark screen";
}

}  // namespace
}  // namespace hw
