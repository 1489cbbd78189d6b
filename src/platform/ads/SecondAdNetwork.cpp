/*
 * Runs initialization, loading and showing by placement id, and reports to listener objects. Each
 * request is decided during the call, but its report goes through the core's Deliver, so listeners
 * are not called from inside Initialize, Load or Show. A delivered fill marks its placement as
 * loaded in the core's map, and Show uses that mark up. Closures keep the raw listener pointer
 * beside a weak life token, and hold the core weakly where they need it, so late reports are
 * dropped once either is gone.
 */
#include "platform/ads/SecondAdNetwork.h"

#include <cctype>
#include <functional>
#include <unordered_map>

#include "platform/ads/NetworkCore.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

// These tables define which kind names can be parsed, and they also supply the list in error
// messages. An enumerator added to ToString but not here would be refused in a profile.
constexpr SecondInitError kInitErrors[] = {SecondInitError::InvalidGameId, SecondInitError::Offline, SecondInitError::Internal};
constexpr SecondLoadError kLoadErrors[] = {SecondLoadError::NotInitialized, SecondLoadError::InvalidPlacement,
                                           SecondLoadError::Offline, SecondLoadError::NoFill, SecondLoadError::Internal};
constexpr SecondShowError kShowErrors[] = {SecondShowError::NotInitialized, SecondShowError::InvalidPlacement,
                                           SecondShowError::NotLoaded, SecondShowError::AlreadyShowing,
                                           SecondShowError::Internal};

// The comparison is exact and case-sensitive: 'Offline' is found, 'offline' gives nullopt.
template <class Kind, std::size_t N>
std::optional<Kind> ParseKind(const Kind (&all)[N], std::string_view name) {
    for (Kind k : all) {
        if (name == ToString(k)) return k;
    }
    return std::nullopt;
}

// For kInitErrors this yields 'InvalidGameId, Offline, Internal'.
template <class Kind, std::size_t N>
std::string KindList(const Kind (&all)[N]) {
    std::string list;
    for (Kind k : all) list += std::string(list.empty() ? "" : ", ") + ToString(k);
    return list;
}

// An empty kind passes, because KindOf later replaces it with the fallback of the call that hits
// the fault.
template <class Kind, std::size_t N>
void CheckKind(const Kind (&all)[N], const AdFault& fault, const std::string& path, const char* what) {
    if (fault.kind.empty() || ParseKind(all, fault.kind)) return;
    throw AdProfileError("second ad network profile: " + path + "/kind: '" + fault.kind + "' is not " + what +
                         " (known: " + KindList(all) + ")");
}

// Fails on an error kind the network does not know, before anything is built.
AdNetworkSetup CheckedKinds(AdNetworkSetup setup) {
    const AdNetworkProfile& p = setup.profile;
    for (std::size_t i = 0; i < p.loadFailures.size(); ++i) {
        // The index is zero-based, so a bad kind in the second entry is reported at
        // /loadFailures/1/kind.
        CheckKind(kLoadErrors, p.loadFailures[i], "/loadFailures/" + std::to_string(i), "a load error kind");
    }
    for (std::size_t i = 0; i < p.showFailures.size(); ++i) {
        CheckKind(kShowErrors, p.showFailures[i], "/showFailures/" + std::to_string(i), "a show error kind");
    }
    if (p.initFailure) CheckKind(kInitErrors, *p.initFailure, "/initFailure", "an initialization error kind");
    return setup;
}

// An unknown name also takes the fallback, so a running call does not throw over a fault's kind.
template <class Kind, std::size_t N>
Kind KindOf(const Kind (&all)[N], const AdFault& fault, Kind fallback) {
    return fault.kind.empty() ? fallback : ParseKind(all, fault.kind).value_or(fallback);
}

const char* const kOffline = "Network error: the device is not connected to the internet.";
const char* const kNotInitialized = "The network has not been initialized.";

// Together with std::equal_to<>, is_transparent lets the map be searched with a string_view, so
// IsLoaded builds no temporary string. Stored keys and lookups go through the same string_view
// hash, which keeps them consistent.
struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

// In this and the two error overloads below, the returned names are also the spellings accepted in
// profiles, so renaming one changes which profiles load. The '?' is reached only by a value
// outside the enum.
const char* ToString(SecondInitError kind) {
    switch (kind) {
        case SecondInitError::InvalidGameId: return "InvalidGameId";
        case SecondInitError::Offline: return "Offline";
        case SecondInitError::Internal: return "Internal";
    }
    return "?";
}

const char* ToString(SecondLoadError kind) {
    switch (kind) {
        case SecondLoadError::NotInitialized: return "NotInitialized";
        case SecondLoadError::InvalidPlacement: return "InvalidPlacement";
        case SecondLoadError::Offline: return "Offline";
        case SecondLoadError::NoFill: return "NoFill";
        case SecondLoadError::Internal: return "Internal";
    }
    return "?";
}

const char* ToString(SecondShowError kind) {
    switch (kind) {
        case SecondShowError::NotInitialized: return "NotInitialized";
        case SecondShowError::InvalidPlacement: return "InvalidPlacement";
        case SecondShowError::NotLoaded: return "NotLoaded";
        case SecondShowError::AlreadyShowing: return "AlreadyShowing";
        case SecondShowError::Internal: return "Internal";
    }
    return "?";
}

const char* ToString(SecondShowCompletion state) {
    switch (state) {
        case SecondShowCompletion::Completed: return "Completed";
        case SecondShowCompletion::Skipped: return "Skipped";
        case SecondShowCompletion::Unknown: return "Unknown";
    }
    return "?";
}

std::optional<SecondInitError> ParseSecondInitError(std::string_view name) { return ParseKind(kInitErrors, name); }
std::optional<SecondLoadError> ParseSecondLoadError(std::string_view name) { return ParseKind(kLoadErrors, name); }
std::optional<SecondShowError> ParseSecondShowError(std::string_view name) { return ParseKind(kShowErrors, name); }

namespace detail {

// The creative stays behind after a show; only loaded says whether it may still be used.
struct Placement {
    bool loaded = false;
    AdCreative creative;
};

class SecondCore final : public NetworkCore {
public:
    explicit SecondCore(AdNetworkSetup setup) : NetworkCore(std::move(setup), AdNetworkId::Second) {}

    // This and testMode change when a successful initialization is delivered, not when Initialize
    // is called.
    bool initialized = false;
    bool testMode = false;
    // Set from an accepted Show until the viewer's answer is delivered.
    bool presenting = false;
    // Keyed by placement id. An entry appears with the first delivered fill and is not erased
    // afterwards.
    std::unordered_map<std::string, Placement, TransparentHash, std::equal_to<>> placements;
};

}  // namespace detail

// CheckedKinds runs first, so an unknown kind throws before the core and its worker exist.
SecondAdNetwork::SecondAdNetwork(AdNetworkSetup setup)
    : core_(std::make_shared<detail::SecondCore>(CheckedKinds(std::move(setup)))) {}

SecondAdNetwork::~SecondAdNetwork() { Shutdown(); }

bool SecondAdNetwork::IsInitialized() const { return core_->initialized; }

bool SecondAdNetwork::IsTestMode() const { return core_->testMode; }

void SecondAdNetwork::Initialize(std::string gameId, bool testMode, SecondAdInitListener* listener) {
    detail::SecondCore& core = *core_;
    if (core.Stopped()) return;
    // The listener is not owned. Its token is taken now and tested right before each callback, so
    // a listener destroyed in the meantime is not called. A null listener is allowed and simply
    // hears nothing.
    const std::weak_ptr<const char> life = listener ? listener->life_.Watch() : std::weak_ptr<const char>{};
    const double delay = core.supply.Profile().initDelaySeconds;
    // Capturing by reference is fine here because fail is used only during this call; the closure
    // it queues holds its own copies.
    const auto fail = [&](SecondInitError kind, std::string message) {
        core.Deliver(delay, [listener, life, kind, message = std::move(message)] {
            if (listener && !life.expired()) listener->OnInitializeFailed(kind, message);
        });
    };
    // A repeated call succeeds without the initialization delay, and its testMode is ignored.
    if (core.initialized) {
        core.Deliver(0, [listener, life] {
            if (listener && !life.expired()) listener->OnInitialized();
        });
        return;
    }
    // Every failure from here on waits the full initialization delay, even an empty game id. The
    // injected fault is asked for last, so an empty id or an offline device does not reach it.
    if (gameId.empty()) return fail(SecondInitError::InvalidGameId, "The game id is empty.");
    if (!core.supply.Online()) return fail(SecondInitError::Offline, kOffline);
    if (auto fault = core.supply.TakeInitFault()) {
        return fail(KindOf(kInitErrors, *fault, SecondInitError::Internal), std::move(fault->message));
    }
    std::weak_ptr<detail::SecondCore> weak = core_;
    // The flags flip on delivery, so a Load made right after Initialize still fails with
    // NotInitialized. Two Initialize calls made before the first report both take this path, and
    // the one delivered last decides testMode.
    core.Deliver(delay, [weak, testMode, listener, life] {
        const auto core = weak.lock();
        if (!core) return;
        core->initialized = true;
        core->testMode = testMode;
        if (listener && !life.expired()) listener->OnInitialized();
    });
}

void SecondAdNetwork::Load(std::string placement, SecondAdLoadListener* listener) {
    detail::SecondCore& core = *core_;
    if (core.Stopped()) return;
    const std::weak_ptr<const char> life = listener ? listener->life_.Watch() : std::weak_ptr<const char>{};
    const auto fail = [&](double delay, SecondLoadError kind, std::string message) {
        core.Deliver(delay, [listener, life, placement, kind, message = std::move(message)] {
            if (listener && !life.expired()) listener->OnLoadFailed(placement, kind, message);
        });
    };
    // These two checks report with no delay and come before DecideLoad, so such requests do not
    // reach the supply.
    if (!core.initialized) return fail(0, SecondLoadError::NotInitialized, kNotInitialized);
    if (placement.empty()) return fail(0, SecondLoadError::InvalidPlacement, "The placement id is empty.");
    const double delay = core.supply.Profile().loadDelaySeconds;
    // The verdict is fixed at the time of the call. Losing the connection during the delay does
    // not turn a fill into an error.
    AdSupply::Verdict verdict = core.supply.DecideLoad(placement);
    switch (verdict.outcome) {
        case AdSupply::Outcome::Offline: return fail(delay, SecondLoadError::Offline, kOffline);
        case AdSupply::Outcome::Fault:
            return fail(delay, KindOf(kLoadErrors, verdict.fault, SecondLoadError::Internal), std::move(verdict.fault.message));
        case AdSupply::Outcome::NoFill:
            return fail(delay, SecondLoadError::NoFill, "No fill: no ad is available for placement '" + placement + "' right now.");
        case AdSupply::Outcome::Filled: break;
    }
    std::weak_ptr<detail::SecondCore> weak = core_;
    core.Deliver(delay, [weak, listener, life, placement, creative = std::move(verdict.creative)] {
        const auto core = weak.lock();
        if (!core) return;
        // Creates the entry on the first fill and overwrites it on later ones: two loads of a
        // placement before a show leave the newer creative and still allow only one show. The
        // state is written even without a listener, and before OnLoaded, so the listener can call
        // Show from there.
        detail::Placement& state = core->placements[placement];
        state.loaded = true;
        state.creative = creative;
        if (listener && !life.expired()) listener->OnLoaded(placement);
    });
}

void SecondAdNetwork::Show(std::string placement, SecondAdShowListener* listener) {
    detail::SecondCore& core = *core_;
    if (core.Stopped()) return;
    const std::weak_ptr<const char> life = listener ? listener->life_.Watch() : std::weak_ptr<const char>{};
    const auto fail = [&](SecondShowError kind, std::string message) {
        core.Deliver(0, [listener, life, placement, kind, message = std::move(message)] {
            if (listener && !life.expired()) listener->OnShowFailed(placement, kind, message);
        });
    };
    if (!core.initialized) return fail(SecondShowError::NotInitialized, kNotInitialized);
    if (placement.empty()) return fail(SecondShowError::InvalidPlacement, "The placement id is empty.");
    // Tested before the placement is touched, so a refused placement stays loaded and can be shown
    // once the current ad is over.
    if (core.presenting) return fail(SecondShowError::AlreadyShowing, "Another ad of this network is on screen.");
    const auto it = core.placements.find(placement);
    if (it == core.placements.end() || !it->second.loaded) {
        return fail(SecondShowError::NotLoaded, "Placement '" + placement + "' is not loaded.");
    }
    // Used up before the fault check, so an injected show failure also costs the load and the
    // placement must be loaded again.
    it->second.loaded = false;
    if (auto fault = core.supply.TakeShowFault(placement)) {
        return fail(KindOf(kShowErrors, *fault, SecondShowError::Internal), std::move(fault->message));
    }
    // Set during the call, so a second Show before the next drain already gets AlreadyShowing.
    core.presenting = true;

    const AdNetworkProfile& profile = core.supply.Profile();
    AdPresentation ad;
    ad.format = IsRewardedPlacement(placement) ? AdFormat::Rewarded : AdFormat::Interstitial;
    ad.network = AdNetworkId::Second;
    ad.unit = placement;
    // Copied now, because another load of this placement may replace the stored creative before
    // the closure below runs.
    ad.creative = it->second.creative;
    ad.skippable = profile.skippable;
    ad.countdownSeconds = ad.format == AdFormat::Rewarded ? profile.rewardedSeconds : profile.interstitialSeconds;
    ad.testAd = core.testMode;

    std::weak_ptr<detail::SecondCore> weak = core_;
    // Mutable because the click callback is added to the captured ad just before it is presented.
    core.Deliver(0, [weak, listener, life, ad = std::move(ad)]() mutable {
        const auto core = weak.lock();
        if (!core) return;
        const std::string placement = ad.unit;
        const auto tell = [listener, life](auto call) {
            if (listener && !life.expired()) call(*listener);
        };
        // Recorded before the listener hears of the start, so a listener that shuts the network
        // down there does not lose the entry.
        core->Record(ad.format, placement, ad.creative.id);
        tell([&](SecondAdShowListener& l) { l.OnShowStarted(placement); });
        // OnShowStarted may have called Shutdown; the viewer is then not asked at all.
        if (core->Stopped()) return;

        // Shared by the click and answer closures. It also catches a second answer to the same
        // presentation.
        auto over = std::make_shared<bool>(false);  // clicks after the end are not reported
        ad.clicked = [weak, listener, life, placement, over] {
            const auto core = weak.lock();
            if (!core || *over) return;
            core->Deliver(0, [listener, life, placement] {
                if (listener && !life.expired()) listener->OnShowClicked(placement);
            });
        };
        core->viewer.Present(ad, [weak, listener, life, placement, over](AdOutcome outcome) {
            if (*over) {
                Log::Warning("second ad network: the viewer answered one presentation twice; the second answer is ignored");
                return;
            }
            *over = true;
            const auto core = weak.lock();
            if (!core) return;
            // Goes through Deliver again, so a viewer that answers inside Present does not
            // complete the show from within that call.
            core->Deliver(0, [weak, listener, life, placement, outcome] {
                const auto core = weak.lock();
                if (!core) return;
                // Cleared before the listener is told, and even if the listener is gone, so
                // OnShowCompleted can start the next show.
                core->presenting = false;
                SecondShowCompletion state = SecondShowCompletion::Completed;
                switch (outcome) {
                    case AdOutcome::WatchedToEnd: state = SecondShowCompletion::Completed; break;
                    // The listener cannot tell a skip from an early close; both arrive as Skipped.
                    case AdOutcome::Skipped:
                    case AdOutcome::ClosedEarly: state = SecondShowCompletion::Skipped; break;
                    // The start has already been reported, so a viewer failure ends the show as
                    // completed with Unknown. OnShowFailed is used only for shows refused before
                    // they start.
                    case AdOutcome::Failed:
                        Log::Warning("second ad network: the viewer could not present placement '" + placement + "'");
                        state = SecondShowCompletion::Unknown;
                        break;
                }
                if (listener && !life.expired()) listener->OnShowCompleted(placement, state);
            });
        });
    });
}

// Turns false as soon as Show takes the placement, and true again when a new fill is delivered,
// even while the earlier ad is still on screen.
bool SecondAdNetwork::IsLoaded(std::string_view placement) const {
    const auto it = core_->placements.find(placement);
    return it != core_->placements.end() && it->second.loaded;
}

bool SecondAdNetwork::IsPresenting() const { return core_->presenting; }

// A non-empty profile list decides alone and by exact match: if it holds only 'bonus', then
// 'Rewarded_Main' is not rewarded. With an empty list the name decides: 'Rewarded_Main' becomes
// 'rewarded_main', which contains 'reward'.
bool SecondAdNetwork::IsRewardedPlacement(std::string_view placement) const {
    const auto& listed = core_->supply.Profile().rewardedPlacements;
    if (!listed.empty()) {
        for (const std::string& p : listed) {
            if (p == placement) return true;
        }
        return false;
    }
    std::string lower(placement);
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char for non-ASCII bytes.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("reward") != std::string::npos;
}

std::size_t SecondAdNetwork::PendingReports() const { return core_->PendingReports(); }

// Only the core's work stops; the core itself stays, so the query methods can still be called
// afterwards.
void SecondAdNetwork::Shutdown() { core_->Stop(); }

bool SecondAdNetwork::IsShutDown() const { return core_->Stopped(); }

}  // namespace hw
