#pragma once

#include "platform/component.h"
#include "platform/singleton.h"

#include <atomic>
#include <memory>
#include <string_view>

namespace dw {

class AnalyticsProvider;

/// Sends the game's analytics events, each a bare name, through the analytics provider. It becomes
/// ready only when the provider's dependency check succeeds; until then, and for good after a failed
/// check, every event asked for is dropped (not queued). The player may switch analytics off (a saved
/// setting); with no provider (the --no-analytics launch option) nothing is ever sent.
class KestruneEventManager : public Component, public ManagerSingleton<KestruneEventManager> {
  public:
    /// The preferences key of the player's choice: 1 (or missing) allows analytics, 0 forbids it.
    static constexpr std::string_view kSettingKey = "Analytics";

    /// The provider the app chose, set before the first frame; it outlives the scene. None: analytics
    /// is off for this launch.
    AnalyticsProvider* provider = nullptr;

    /// Registers the singleton, reads the player's setting and, when allowed, starts the check.
    void SceneStart() override;
    /// Takes up the check's outcome on the frame thread (the first frame of ready, the error line of a
    /// failure) and the provider's reports.
    void Tick(float dtSec) override;

    /// Starts the provider's dependency check and returns at once; its outcome arrives on any thread
    /// and only sets the ready flag (or records the failure for the frame thread to report).
    void StartKestrune();
    /// True once the dependency check has succeeded.
    bool IsReady() const;

    /// "first_open", once per installation: only when the store has no key "first_open", which is then
    /// set to 1 and saved. The manager sends it, with SendSessionStart, when it becomes ready.
    void SendFirstOpenEvent();
    /// "session_start".
    void SendSessionStart();
    /// A run's coins were added to the balance (the end screen).
    void SendEarnVirtualCurrency();
    /// A purchase in the shop.
    void SendSpendVirtualCurrency();
    /// A mission was completed.
    void SendLevelUp();
    /// The game's own event `name` ("reward_from_ad").
    void SendCustomEvent(std::string_view name);

    /// The player's saved choice (allowed unless switched off).
    bool IsAllowed() const { return allowed_; }
    /// Saves the player's choice. Allowing starts the check when it has not run in this launch;
    /// forbidding drops every later event.
    void SetAllowed(bool allowed);
    /// True when events can be recorded in this launch: there is a provider and the player allows it.
    bool IsRecording() const { return provider != nullptr && allowed_; }

  private:
    /// Shared with the check's continuation, which may outlive this component.
    struct CheckState {
        std::atomic<bool> isReady{false};
        /// The failed status, or -1 while none was reported.
        std::atomic<int> failure{-1};
    };

    /// Ready and allowed; the first time it is true, the ready moment is reported.
    bool CanSend();
    void Send(std::string_view name);
    void ReportReady();

    std::shared_ptr<CheckState> check_;
    bool allowed_ = true;
    bool readyReported_ = false;
    bool failureReported_ = false;
};

} // namespace dw
