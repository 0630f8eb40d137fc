/*
 * Keeps the playing state of particles, animations and sounds as flags, times and counters, with
 * no drawing or mixing here. The emitter and the animator add up the dtSec given to Tick, while a
 * sound compares the scene's clock with the time noted at Play. Whatever does not loop clears its
 * own playing flag in Tick once its length is reached.
 */
#include "platform/render.h"

#include "platform/log.h"
#include "platform/scene.h"

namespace dw {

void ParticleEmitter::Play() {
    playing_ = true;
    paused_ = false;
    elapsedSec_ = 0.0f;
    ++playCount_;
}

void ParticleEmitter::Stop() {
    playing_ = false;
    paused_ = false;
}

// playing_ stays set, so a paused emitter still reports that it plays; Play restarts from zero
// rather than resuming.
void ParticleEmitter::Pause() {
    paused_ = true;
}

// Leaves the flags alone, so a running emitter that does not loop gets its full durationSec again.
void ParticleEmitter::Clear() {
    elapsedSec_ = 0.0f;
}

void ParticleEmitter::Tick(float dtSec) {
    if (!playing_ || paused_) {
        return;
    }
    elapsedSec_ += dtSec;
    if (!looping && elapsedSec_ >= durationSec) {
        playing_ = false;
    }
}

void Animator::Play(std::string_view stateName) {
    // With duplicate names the first one added wins.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == stateName) {
            current_ = static_cast<int>(i);
            timeSec_ = 0.0f;
            playing_ = true;
            return;
        }
    }
    GetLog().Error("Animator: no state named '" + std::string(stateName) +
                   "'; add it with AddState before playing it.");
}

void Animator::PlayDefault() {
    if (states_.empty()) {
        GetLog().Error("Animator: no state to play; add one with AddState first.");
        return;
    }
    Play(states_.front().name);
}

const std::string& Animator::CurrentState() const {
    static const std::string kNone;
    return current_ < 0 ? kNone : states_[static_cast<std::size_t>(current_)].name;
}

float Animator::StateDurationSec() const {
    return current_ < 0 ? 0.0f : states_[static_cast<std::size_t>(current_)].durationSec;
}

void Animator::Tick(float dtSec) {
    if (!playing_ || current_ < 0) {
        return;
    }
    // Time is not wrapped for a looping state, so it grows past durationSec.
    timeSec_ += dtSec;
    State& state = states_[static_cast<std::size_t>(current_)];
    if (state.loops || timeSec_ < state.durationSec) {
        return;
    }
    // Cleared before onEnd runs, so that the event can call Play; clearing it afterwards would
    // stop the state just started.
    playing_ = false;
    if (state.onEnd) {
        state.onEnd();
    }
}

void SoundSource::Play() {
    Scene& scene = GetScene();
    // Looked up at each Play, so a changed clip name does not affect the length of a sound already
    // playing.
    lengthSec_ = scene.Clips().LengthSec(clip);
    if (lengthSec_ <= 0.0f) {
        if (!reportedMissing_) {
            reportedMissing_ = true;
            GetLog().Error("SoundSource on '" + Object().Name() + "': no clip named '" + clip +
                           "'; add it to the scene's clips before playing it.");
        }
        playing_ = false;
        return;
    }
    playing_ = true;
    startClock_ = scene.GetTime().Clock();
    ++playCount_;
}

void SoundSource::Tick(float /*dtSec*/) {
    if (playing_ && !loop && GetScene().GetTime().Clock() - startClock_ >= lengthSec_) {
        playing_ = false;
    }
}

void SoundSource::OnDeactivate() {
    if (!loop) {
        playing_ = false;
    }
}

} // namespace dw
