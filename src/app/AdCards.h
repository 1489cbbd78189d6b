#pragma once
// How the window shows ads: full-screen ad cards with a countdown and close (and skip, where the
// network allows it), and the first network's banners at their anchors.
//
// A card is answered by the player: closing before the countdown ends is ClosedEarly (a
// rewarded ad then pays nothing), skip is Skipped, and close after the countdown is
// WatchedToEnd. While a card is up it takes every pointer press, except in its first
// kFreshSeconds on screen: a press then was aimed at the game the player was looking at (the
// pause button, a pedal), so it goes to the game and never to the ad.
#include <functional>
#include <optional>
#include <vector>

#include "platform/ads/AdViewer.h"
#include "platform/ui/UiCommands.h"

namespace hw {

class FirstAdNetwork;

class AdCards final : public AdViewer {
public:
    void Present(const AdPresentation& ad, std::function<void(AdOutcome)> done) override;

    // Per drawn frame, with the real delta: counts down and appends the cards and banners.
    void Draw(float realDelta, Vec2 screen, const FirstAdNetwork* banners, std::vector<UiCommand>& out);
    static constexpr double kFreshSeconds = 0.4;

    // A press at `point`: true when a card took it (the game below must not see it).
    bool PointerDown(Vec2 point);
    bool Showing() const { return !cards_.empty(); }
    // The front card has been on screen for kFreshSeconds and takes presses.
    bool Settled() const { return !cards_.empty() && cards_.back().onScreen >= kFreshSeconds; }

    // What a player can press on the front card, for play scripts that answer it as a player
    // would (through PointerDown at the centre).
    enum class Control { Close, Skip, Body };
    // The centre of `control` on the front card as last drawn; nullopt when no card is up or the
    // card shows no such control (skip on an ad that cannot be skipped, or once it has ended).
    std::optional<Vec2> ControlCentre(Control control) const;
    // Seconds of countdown left on the front card; 0 when none is up.
    double CountdownLeft() const { return cards_.empty() ? 0.0 : cards_.back().left; }

private:
    struct Card {
        AdPresentation ad;
        std::function<void(AdOutcome)> done;
        double left = 0;       // seconds of countdown
        double onScreen = -1;  // real seconds since first drawn; -1 before
    };
    struct Layout {
        UiRect card, close, skip, body;
    };
    static Layout LayoutFor(Vec2 screen);
    void Finish(std::size_t index, AdOutcome outcome);

    std::vector<Card> cards_;  // the front card is the last
    Vec2 screen_{1280, 720};
};

}  // namespace hw
