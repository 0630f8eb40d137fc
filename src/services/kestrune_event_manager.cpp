/*
 * Sends analytics events once an asynchronous dependency check has succeeded. SceneStart or
 * SetAllowed starts the check, whose continuation writes only to atomics in a shared CheckState;
 * Tick and the senders read them. Whichever notices success first calls ReportReady, a single
 * time. The public senders all pass through CanSend, which drops the event while analytics is
 * forbidden or not ready.
 */
#include "services/kestrune_event_manager.h"

#include "platform/analytics_provider.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/scene.h"

#include <string>

namespace dw {

namespace {

// Both the event's name and the preferences key that marks it as sent; a changed value would send
// the event again on existing installations.
constexpr std::string_view kFirstOpenKey = "first_open";

} // namespace

void KestruneEventManager::SceneStart() {
    if (!RegisterInstance(*this)) {
        GetLog().Warning("There are more than one KestruneEventManager");
        return;
    }
    allowed_ = GetScene().Prefs().GetInt(kSettingKey, 1) != 0;
    if (IsRecording()) {
        StartKestrune();
    }
}

void KestruneEventManager::Tick(float /*dtSec*/) {
    // StartKestrune creates check_ only with a provider, so past this test the provider needs no
    // null check of its own.
    if (check_ == nullptr) {
        return;
    }
    const int failure = check_->failure.load(std::memory_order_acquire);
    // The state starts at -1, so a recorded status of 0 also counts as a failure; the flag keeps
    // the error to one line.
    if (failure >= 0 && !failureReported_) {
        failureReported_ = true;
        GetLog().Error(std::string("Could not resolve all Kestrune dependencies: ") +
                       AnalyticsStatusName(static_cast<AnalyticsStatus>(failure)));
    }
    if (!readyReported_ && IsReady()) {
        ReportReady();
    }
    provider->TakeReports(GetLog());
}

void KestruneEventManager::StartKestrune() {
    // check_ stays set after a failed check too, so this component runs the check at most once.
    if (provider == nullptr || check_ != nullptr) {
        return;
    }
    check_ = std::make_shared<CheckState>();
    // The continuation holds the state, not the manager: a provider that answers after the scene has
    // gone writes into memory that is still there.
    provider->CheckAndFixDependenciesAsync([state = check_](AnalyticsStatus status) {
        if (status == AnalyticsStatus::Available) {
            state->isReady.store(true, std::memory_order_release);
        } else {
            state->failure.store(static_cast<int>(status), std::memory_order_release);
        }
    });
}

bool KestruneEventManager::IsReady() const {
    return check_ != nullptr && check_->isReady.load(std::memory_order_acquire);
}

void KestruneEventManager::SendFirstOpenEvent() {
    if (!CanSend()) {
        return;
    }
    Preferences& prefs = GetScene().Prefs();
    if (prefs.HasKey(kFirstOpenKey)) {
        return;
    }
    Send(kFirstOpenKey);
    prefs.SetInt(kFirstOpenKey, 1);
    // Written with the frame's other saves as it ends, off the frame thread.
    prefs.RequestSave();
}

void KestruneEventManager::SendSessionStart() {
    if (CanSend()) {
        Send("session_start");
    }
}

void KestruneEventManager::SendEarnVirtualCurrency() {
    if (CanSend()) {
        Send(AnalyticsEventNames::kEarnVirtualCurrency);
    }
}

void KestruneEventManager::SendSpendVirtualCurrency() {
    if (CanSend()) {
        Send(AnalyticsEventNames::kSpendVirtualCurrency);
    }
}

void KestruneEventManager::SendLevelUp() {
    if (CanSend()) {
        Send(AnalyticsEventNames::kLevelUp);
    }
}

void KestruneEventManager::SendCustomEvent(std::string_view name) {
    if (CanSend()) {
        Send(name);
    }
}

void KestruneEventManager::SetAllowed(bool allowed) {
    allowed_ = allowed;
    Preferences& prefs = GetScene().Prefs();
    prefs.SetInt(kSettingKey, allowed ? 1 : 0);
    prefs.RequestSave();
    GetScene().Events().Emit("analyticsSetting", "services", {}, allowed ? 1.0 : 0.0);
    if (IsRecording()) {
        StartKestrune();
    }
}

bool KestruneEventManager::CanSend() {
    if (!allowed_ || !IsReady()) {
        return false;
    }
    // An event may be asked for after the check succeeded but before the next Tick; reporting here
    // puts the opening events ahead of it.
    if (!readyReported_) {
        ReportReady();
    }
    return true;
}

void KestruneEventManager::Send(std::string_view name) {
    provider->LogEvent(name);
    GetScene().Events().EmitCopy("analyticsEvent", "services", std::string(name));
}

void KestruneEventManager::ReportReady() {
    // Set before the sends below: they go through CanSend, which would otherwise call this method
    // again without end.
    readyReported_ = true;
    GetScene().Events().Emit("analyticsReady", "services");
    SendFirstOpenEvent();
    SendSessionStart();
}

} // namespace dw
