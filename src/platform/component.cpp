/*
 * Connects a component to its scene: logging, activity and sequences are all reached through the
 * object it sits on. Starting a sequence by name first builds it with MakeNamedSequence and then
 * takes the same path as starting one directly. Stopping and querying pass this component along,
 * so they concern its own sequences. Apart from SetEnabled, these methods expect the component to
 * be on an object already.
 */
#include "platform/component.h"

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

#include <string>

namespace dw {

Scene& Component::GetScene() const {
    return object_->GetScene();
}
Log& Component::GetLog() const {
    return object_->GetScene().GetLog();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Without an object there is no scene to notify, so only the flag is kept.
    if (object_ != nullptr) {
        GetScene().NoteActivityChange();
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_->ActiveInHierarchy();
}

void Component::StartSequence(Sequence sequence, std::string_view name) {
    // Only the object's activity is checked, so a disabled component can still start a sequence.
    if (!object_->ActiveInHierarchy()) {
        GetLog().Error("StartSequence: '" + object_->Name() +
                       "' is inactive; activate it before starting a sequence on it.");
        return;
    }
    GetScene().Sequences().Start(*this, std::move(sequence), name);
}

void Component::StartSequence(std::string_view name, float argument) {
    Sequence sequence = MakeNamedSequence(name, argument);
    // An unknown name yields an empty sequence, which is logged as an error here and never reaches
    // the scene.
    if (!sequence.IsValid()) {
        GetLog().Error("StartSequence: '" + object_->Name() + "' has no sequence named '" +
                       std::string(name) + "'; register it in MakeNamedSequence.");
        return;
    }
    StartSequence(std::move(sequence), name);
}

void Component::StopSequence(std::string_view name) {
    GetScene().Sequences().StopNamed(*this, name);
}

void Component::StopAllSequences() {
    GetScene().Sequences().StopAll(*this);
}

bool Component::IsSequenceRunning(std::string_view name) const {
    return GetScene().Sequences().IsRunning(*this, name);
}

} // namespace dw
