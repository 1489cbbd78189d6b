#pragma once
// SecondAdNetwork: a local ad network of our own started once with a game id, then loading and
// showing placements by id. Nothing leaves the machine; a profile decides fill, delays and
// failures, the inventory what is shown, the reachability function whether it is online.
//
// Threads. Every call is made on the main thread and returns at once. Every report is produced
// by the network's one worker thread when due and posted to the MainThreadQueue given at
// construction; listeners are called when the frame drains that queue, so only ever on the main
// thread and never inside a call to the network. The reachability function and the viewer are
// called on the main thread only.
//
// Reports, each carrying its placement id:
//   Initialize → exactly one of OnInitialized, OnInitializeFailed(kind, message).
//   Load       → OnLoaded or OnLoadFailed(kind, message).
//   Show       → OnShowFailed(kind, message), or OnShowStarted, any OnShowClicked, then
//                OnShowCompleted(state). Watched to the end: Completed; skipped or closed early:
//                Skipped; the viewer failing after the start: Unknown. The network pays nothing:
//                the game pays a rewarded placement on Completed.
//
// Listeners are held weakly: a listener destroyed before its report simply hears nothing (each
// listener base carries a lifetime token). A null listener is allowed; the report still changes
// the network's state (IsInitialized, IsLoaded).
//
// Lifetime. Shutdown (or destruction) joins the worker; reports not run yet are dropped, also
// those already posted to the queue. The queue, clock, viewer and record given in the setup must
// outlive the network.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/AdNetworkSetup.h"

namespace hw {

enum class SecondInitError { InvalidGameId, Offline, Internal };
enum class SecondLoadError { NotInitialized, InvalidPlacement, Offline, NoFill, Internal };
enum class SecondShowError { NotInitialized, InvalidPlacement, NotLoaded, AlreadyShowing, Internal };
enum class SecondShowCompletion { Completed, Skipped, Unknown };

// The names log lines carry ("NoFill", "Skipped", ...).
const char* ToString(SecondInitError kind);
const char* ToString(SecondLoadError kind);
const char* ToString(SecondShowError kind);
const char* ToString(SecondShowCompletion state);
// By name; nullopt for an unknown name. Profiles name the kind of injected failures this way.
std::optional<SecondInitError> ParseSecondInitError(std::string_view name);
std::optional<SecondLoadError> ParseSecondLoadError(std::string_view name);
std::optional<SecondShowError> ParseSecondShowError(std::string_view name);

namespace detail {
// Tells the network whether a listener still exists. Copies get a token of their own.
class ListenerLife {
public:
    ListenerLife() : token_(std::make_shared<char>(0)) {}
    ListenerLife(const ListenerLife&) : ListenerLife() {}
    ListenerLife& operator=(const ListenerLife&) { return *this; }
    std::weak_ptr<const char> Watch() const { return token_; }

private:
    std::shared_ptr<const char> token_;
};
class SecondCore;
}  // namespace detail

class SecondAdInitListener {
public:
    virtual ~SecondAdInitListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(SecondInitError kind, const std::string& message) = 0;

private:
    friend class SecondAdNetwork;
    detail::ListenerLife life_;
};

class SecondAdLoadListener {
public:
    virtual ~SecondAdLoadListener() = default;
    virtual void OnLoaded(const std::string& placement) = 0;
    virtual void OnLoadFailed(const std::string& placement, SecondLoadError kind, const std::string& message) = 0;

private:
    friend class SecondAdNetwork;
    detail::ListenerLife life_;
};

class SecondAdShowListener {
public:
    virtual ~SecondAdShowListener() = default;
    virtual void OnShowFailed(const std::string& placement, SecondShowError kind, const std::string& message) = 0;
    virtual void OnShowStarted(const std::string& placement) = 0;
    virtual void OnShowClicked(const std::string& placement) = 0;
    virtual void OnShowCompleted(const std::string& placement, SecondShowCompletion state) = 0;

private:
    friend class SecondAdNetwork;
    detail::ListenerLife life_;
};

class SecondAdNetwork {
public:
    // Throws std::invalid_argument when the queue or the viewer is missing, AdProfileError when
    // the profile is not valid or names an unknown error kind.
    explicit SecondAdNetwork(AdNetworkSetup setup);
    ~SecondAdNetwork();
    SecondAdNetwork(const SecondAdNetwork&) = delete;
    SecondAdNetwork& operator=(const SecondAdNetwork&) = delete;

    // True once an Initialize has reported OnInitialized (set just before the listener runs).
    bool IsInitialized() const;
    // In test mode the cards are marked as test ads; fill is the profile's either way.
    bool IsTestMode() const;
    void Initialize(std::string gameId, bool testMode, SecondAdInitListener* listener);

    // Loading a loaded placement loads it afresh.
    void Load(std::string placement, SecondAdLoadListener* listener);
    // A loaded placement is used up by the show request (IsLoaded false at once).
    void Show(std::string placement, SecondAdShowListener* listener);

    // True while `placement` is loaded and not shown since. A hash lookup.
    bool IsLoaded(std::string_view placement) const;
    // True while one of this network's ads is on screen.
    bool IsPresenting() const;
    // Whether `placement` is shown as a rewarded ad (the profile's list, or "reward" in its id).
    bool IsRewardedPlacement(std::string_view placement) const;
    std::size_t PendingReports() const;

    void Shutdown();
    bool IsShutDown() const;

private:
    std::shared_ptr<detail::SecondCore> core_;
};

}  // namespace hw
