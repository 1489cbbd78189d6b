/*
 * Keeps the ads being shown as a stack and resolves each one through the callback it came with.
 * Present pushes a card, Draw counts down and paints the last one, and PointerDown turns a press
 * into an outcome, which Finish hands back. Drawing and hit testing share LayoutFor, and Draw
 * stores the screen size that presses are tested against, so what is pressed is what was last
 * painted. Cards under the front one are neither drawn nor counted down until it is gone.
 */
#include "app/AdCards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/FirstAdNetwork.h"

namespace hw {
namespace {

// Splits a packed 0xRRGGBB value into channels of 0..1: 0xFF8000 gives red 1, green 128/255 (about
// 0.5) and blue 0.
Color FromRgb(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a rectangle
// without width or height contains no point.
bool Inside(const UiRect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

}  // namespace

// A negative countdown becomes 0, so such a card can be closed as watched from the start.
void AdCards::Present(const AdPresentation& ad, std::function<void(AdOutcome)> done) {
    cards_.push_back({ad, std::move(done), std::max(0.0, ad.countdownSeconds)});
}

// At 1280x720 the card is 900x560 at (190, 80), close is at (1034, 92), skip at (890, 568) and the
// body spans 820x380 from (230, 160). A card no taller than 180 leaves the body without height, so
// it takes no clicks.
AdCards::Layout AdCards::LayoutFor(Vec2 screen) {
    Layout l;
    const float w = std::min(screen.x * 0.8f, 900.0f), h = std::min(screen.y * 0.8f, 560.0f);
    l.card = {(screen.x - w) / 2, (screen.y - h) / 2, w, h};
    l.close = {l.card.x + w - 56, l.card.y + 12, 44, 44};
    l.skip = {l.card.x + w - 200, l.card.y + h - 72, 180, 52};
    l.body = {l.card.x + 40, l.card.y + 80, w - 80, h - 180};
    return l;
}

// The callback is moved out and the card erased before the call, because a Present made inside it
// changes the vector and would invalidate any reference into it.
void AdCards::Finish(std::size_t index, AdOutcome outcome) {
    auto done = std::move(cards_[index].done);
    cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(index));
    if (done) done(outcome);  // may present the next ad
}

std::optional<Vec2> AdCards::ControlCentre(Control control) const {
    if (cards_.empty()) return std::nullopt;
    const Layout l = LayoutFor(screen_);
    const Card& c = cards_.back();
    auto centre = [](const UiRect& r) { return Vec2(r.x + r.w / 2, r.y + r.h / 2); };
    switch (control) {
        case Control::Close: return centre(l.close);
        case Control::Skip:
            if (!c.ad.skippable || c.left <= 0) return std::nullopt;
            return centre(l.skip);
        case Control::Body: return centre(l.body);
    }
    return std::nullopt;
}

bool AdCards::PointerDown(Vec2 point) {
    if (cards_.empty()) return false;
    if (!Settled()) return false;  // not yet seen by the player: the press is the game's
    const Layout l = LayoutFor(screen_);
    const std::size_t front = cards_.size() - 1;
    Card& c = cards_[front];
    // Finish erases the card that `c` refers to, so nothing may read `c` after it. Presses that
    // hit no control still fall through to true.
    if (Inside(l.close, point)) {
        Finish(front, c.left <= 0 ? AdOutcome::WatchedToEnd : AdOutcome::ClosedEarly);
    } else if (c.ad.skippable && c.left > 0 && Inside(l.skip, point)) {
        Finish(front, AdOutcome::Skipped);
    } else if (Inside(l.body, point) && c.ad.clicked) {
        c.ad.clicked();
    }
    return true;
}

void AdCards::Draw(float realDelta, Vec2 screen, const FirstAdNetwork* banners, std::vector<UiCommand>& out) {
    screen_ = screen;
    if (banners) {
        for (const BannerState& b : banners->Banners()) {
            if (!b.visible || !b.creative) continue;
            const BannerRect r = PlaceBanner(b.anchor, b.size, screen.x, screen.y);
            const UiRect rect{r.x, r.y, r.width, r.height};
            out.push_back(UiFillRect{rect, FromRgb(b.creative->colour), 6.0f});
            out.push_back(UiText{{rect.x + 8, rect.y, rect.w - 16, rect.h * 0.6f}, b.creative->title, 18, Color::White(), true});
            out.push_back(UiText{{rect.x + 8, rect.y + rect.h * 0.5f, rect.w - 16, rect.h * 0.45f}, b.creative->tagline, 13,
                                 {1, 1, 1, 0.85f}});
            out.push_back(UiText{{rect.x + rect.w - 26, rect.y + 2, 22, 14}, "Ad", 11, {1, 1, 1, 0.7f}});
        }
    }
    if (cards_.empty()) return;
    Card& c = cards_.back();
    // Counted from the first drawing: the frame that shows the card adds nothing yet.
    c.onScreen = c.onScreen < 0 ? 0.0 : c.onScreen + std::max(0.0, static_cast<double>(realDelta));
    c.left = std::max(0.0, c.left - static_cast<double>(realDelta));
    const Layout l = LayoutFor(screen);
    out.push_back(UiFillRect{{0, 0, screen.x, screen.y}, {0, 0, 0, 0.75f}});
    out.push_back(UiFillRect{l.card, FromRgb(c.ad.creative.colour), 18.0f});
    out.push_back(UiText{{l.body.x, l.body.y, l.body.w, l.body.h * 0.5f}, c.ad.creative.title, 48, Color::White(), true});
    out.push_back(UiText{{l.body.x, l.body.y + l.body.h * 0.5f, l.body.w, l.body.h * 0.4f}, c.ad.creative.tagline, 24,
                         {1, 1, 1, 0.9f}, false, UiAlign::Centre, UiAlign::Start, true});
    std::string status;
    if (c.left > 0) {
        // Rounded up so the text never shows 0 while time is left: 4.2 reads 5 and 0.1 reads 1.
        const int seconds = static_cast<int>(std::ceil(c.left));
        status = c.ad.format == AdFormat::Rewarded && c.ad.reward
                     ? "Reward in " + std::to_string(seconds) + " s"
                     : "Ad ends in " + std::to_string(seconds) + " s";
    } else {
        status = c.ad.format == AdFormat::Rewarded ? "Reward earned: close to collect" : "Close to continue";
    }
    if (c.ad.testAd) status += "   (test ad)";
    out.push_back(UiText{{l.card.x + 24, l.card.y + l.card.h - 72, l.card.w * 0.6f, 52}, status, 22, Color::White(), false,
                         UiAlign::Start});
    out.push_back(UiImage{l.close, "circle", {0, 0, 0, 0.45f}});
    out.push_back(UiText{l.close, "X", 24, Color::White(), true});
    // Must stay the same condition as in PointerDown and ControlCentre, or a skip button would
    // show that does nothing, or work unseen.
    if (c.ad.skippable && c.left > 0) {
        out.push_back(UiFillRect{l.skip, {0, 0, 0, 0.45f}, 12.0f});
        out.push_back(UiText{l.skip, "Skip", 24, Color::White(), true});
    }
    out.push_back(UiText{{l.card.x + 20, l.card.y + 12, 60, 24}, "Ad", 16, {1, 1, 1, 0.7f}, true, UiAlign::Start});
}

}  // namespace hw
