#include "content/synth.h"

#include "platform/sound_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace dw::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = SoundClips::kSampleRate;

// A tone is made kBlock samples at a time. Within a block every sample is
// worked out from the block's start values and tables of the block's steps,
// with no sample waiting on the one before, so the compiler makes each loop
// over a block into vector operations. Only the start values run on from
// block to block, in double, so a minute of sound drifts by nothing audible.
constexpr std::size_t kBlock = 64;
using Block = std::array<float, kBlock>;

/// Cosines and sines of 0 to kBlock - 1 steps of a fixed angle, and of a whole block of them.
struct Steps {
    Block cos{};
    Block sin{};
    double blockCos = 1.0;
    double blockSin = 0.0;

    explicit Steps(double turnsPerStep) {
        for (std::size_t i = 0; i < kBlock; ++i) {
            const double angle = kTwoPi * turnsPerStep * static_cast<double>(i);
            cos[i] = static_cast<float>(std::cos(angle));
            sin[i] = static_cast<float>(std::sin(angle));
        }
        blockCos = std::cos(kTwoPi * turnsPerStep * static_cast<double>(kBlock));
        blockSin = std::sin(kTwoPi * turnsPerStep * static_cast<double>(kBlock));
    }
};

/// An angle turning by a fixed step each sample: sin(start + i step) = sin(start) cos(i step) + cos(start)
/// sin(i step).
class Turning {
  public:
    Turning(double turnsPerSample, double startTurns)
        : steps_(turnsPerSample), c_(std::cos(kTwoPi * startTurns)), s_(std::sin(kTwoPi * startTurns)) {}
    /// The sines of the next block's angles.
    void Sines(Block& out) {
        const auto c = static_cast<float>(c_);
        const auto s = static_cast<float>(s_);
        for (std::size_t i = 0; i < kBlock; ++i) {
            out[i] = s * steps_.cos[i] + c * steps_.sin[i];
        }
        const double turnedC = c_ * steps_.blockCos - s_ * steps_.blockSin;
        s_ = s_ * steps_.blockCos + c_ * steps_.blockSin;
        c_ = turnedC;
    }

  private:
    Steps steps_;
    double c_;
    double s_;
};

/// A held sine.
class HeldSine {
  public:
    explicit HeldSine(double hz) : turning_(hz / kRate, 0.0) {}
    void Next(Block& out) { turning_.Sines(out); }

  private:
    Turning turning_;
};

/// A sine or triangle whose frequency moves in a straight line from `hz` to
/// `endHz` over `count` samples; its phase after n samples is a sum in closed form.
class Glide {
  public:
    Glide(synth::Wave wave, double hz, double endHz, std::size_t count)
        : wave_(wave), step_(hz / kRate),
          stepStep_((endHz - hz) / kRate / std::max<double>(1.0, static_cast<double>(count))) {}
    void Next(Block& out) {
        if (wave_ == synth::Wave::Sine) {
            Sines(out);
        } else {
            Triangles(out);
        }
        n_ += static_cast<double>(kBlock);
    }

  private:
    /// The phase in turns after `n` samples.
    double Turns(double n) const { return n * step_ + stepStep_ * n * (n - 1.0) * 0.5; }

    // Within a block the frequency barely moves: each block starts at its
    // exact phase and turns at its middle's rate, which puts no sample more
    // than a millionth of a turn off, for one sine call a block.
    void Sines(Block& out) const {
        const double start = kTwoPi * Turns(n_);
        const double rate = kTwoPi * (Turns(n_ + kBlock * 0.5 + 0.5) - Turns(n_ + kBlock * 0.5 - 0.5));
        double c = std::cos(start);
        double s = std::sin(start);
        const double stepC = std::cos(rate);
        const double stepS = std::sin(rate);
        for (float& sample : out) {
            sample = static_cast<float>(s);
            const double turned = c * stepC - s * stepS;
            s = s * stepC + c * stepS;
            c = turned;
        }
    }

    void Triangles(Block& out) const {
        double n = n_;
        for (float& sample : out) {
            const double turns = Turns(n);
            n += 1.0;
            // The phase only grows from 0, so truncating gives its whole turns.
            const double f = turns - static_cast<double>(static_cast<std::int64_t>(turns));
            sample = static_cast<float>(4.0 * std::fabs(f - 0.5) - 1.0);
        }
    }

    synth::Wave wave_;
    double step_;
    double stepStep_;
    double n_ = 1.0; // samples made, counting the next one
};

/// A pluck: a linear rise over the attack, then an exponential fall times a line down to 0 at the end.
class Pluck {
  public:
    Pluck(double attackSamples, std::size_t count)
        : riseStep_(1.0 / std::max(1.0, attackSamples)),
          tailStep_(1.0 / std::max<double>(1.0, static_cast<double>(count))) {
        const double decay = std::exp(-4.0 / std::max<double>(1.0, static_cast<double>(count)));
        double power = 1.0;
        for (std::size_t i = 0; i < kBlock; ++i) {
            decayPowers_[i] = static_cast<float>(power);
            counts_[i] = static_cast<float>(i);
            power *= decay;
        }
        blockDecay_ = power;
    }
    void Next(Block& out) {
        const auto rise = static_cast<float>(rise_);
        const auto riseStep = static_cast<float>(riseStep_);
        const auto decay = static_cast<float>(decay_);
        const auto tail = static_cast<float>(tail_);
        const auto tailStep = static_cast<float>(tailStep_);
        for (std::size_t i = 0; i < kBlock; ++i) {
            out[i] = decay * decayPowers_[i] * (tail - tailStep * counts_[i]);
        }
        if (rise_ < 1.0) { // the attack is a few blocks at most
            for (std::size_t i = 0; i < kBlock; ++i) {
                out[i] *= std::min(rise + riseStep * counts_[i], 1.0f);
            }
        }
        rise_ += riseStep_ * static_cast<double>(kBlock);
        decay_ *= blockDecay_;
        tail_ -= tailStep_ * static_cast<double>(kBlock);
    }

  private:
    Block decayPowers_{};
    Block counts_{};
    double riseStep_;
    double tailStep_;
    double blockDecay_ = 1.0;
    double rise_ = 0.0;
    double decay_ = 1.0;
    double tail_ = 1.0;
};

/// A swell: 0.5 - 0.5 cos over the length, from silence up and back down.
class Swell {
  public:
    // A quarter turn in, so that the sine starts where the cosine does.
    explicit Swell(std::size_t count)
        : window_(1.0 / std::max<double>(1.0, static_cast<double>(count)), 0.25) {}
    void Next(Block& out) {
        window_.Sines(out);
        for (float& value : out) {
            value = 0.5f - 0.5f * value;
        }
    }

  private:
    Turning window_;
};

/// Adds `count` samples of wave times envelope times `gain` into `out` from
/// `first` on; past the end they go on at the start with `wrap`, else stop.
template <class Oscillator, class Shape>
void Render(std::vector<float>& out, std::size_t first, std::size_t count, bool wrap, float gain,
            Oscillator wave, Shape shape) {
    const std::size_t size = out.size();
    if (!wrap) {
        count = first < size ? std::min(count, size - first) : 0;
    }
    std::size_t at = first % size;
    Block waves{};
    Block shapes{};
    for (std::size_t t = 0; t < count; t += kBlock) {
        wave.Next(waves);
        shape.Next(shapes);
        const std::size_t made = std::min(kBlock, count - t);
        if (at + made <= size) {
            float* target = out.data() + at;
            for (std::size_t i = 0; i < made; ++i) {
                target[i] += gain * shapes[i] * waves[i];
            }
            at += made;
        } else {
            for (std::size_t i = 0; i < made; ++i) {
                out[at] += gain * shapes[i] * waves[i];
                at = at + 1 < size ? at + 1 : 0;
            }
        }
        if (at == size) {
            at = 0;
        }
    }
}

template <class Oscillator>
void RenderShaped(std::vector<float>& out, const Tone& tone, std::size_t first, std::size_t count, bool wrap,
                  Oscillator wave) {
    if (tone.envelope == Envelope::Pluck) {
        Render(out, first, count, wrap, tone.gain, wave, Pluck(tone.attackSec * kRate, count));
    } else {
        Render(out, first, count, wrap, tone.gain, wave, Swell(count));
    }
}

/// Deterministic white noise in [-1, 1).
class Noise {
  public:
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

  private:
    std::uint32_t state_ = 12345u;
};

} // namespace

std::size_t SampleAt(float seconds) {
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * kRate));
}

float NoteHz(int midi) {
    return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

void AddTone(std::vector<float>& out, const Tone& tone, bool wrap) {
    if (out.empty()) {
        return;
    }
    const std::size_t first = SampleAt(tone.startSec);
    const std::size_t count = SampleAt(tone.lengthSec);
    const double endHz = tone.endHz > 0.0f ? tone.endHz : tone.hz;
    if (tone.wave == synth::Wave::Sine && endHz == tone.hz) {
        RenderShaped(out, tone, first, count, wrap, HeldSine(tone.hz));
    } else {
        RenderShaped(out, tone, first, count, wrap, Glide(tone.wave, tone.hz, endHz, count));
    }
}

void AddNoise(std::vector<float>& out, float startSec, float lengthSec, float fromHz, float toHz,
              float gain) {
    Noise noise;
    const std::size_t first = SampleAt(startSec);
    const std::size_t length = SampleAt(lengthSec);
    const std::size_t count = first < out.size() ? std::min(length, out.size() - first) : 0;
    Pluck shape(0.01 * kRate, length);
    Block shapes{};
    // The filter's coefficient is 1 - exp(-2 pi cutoff / rate); with the
    // cut-off moving in a straight line, the exponential is a running product.
    const double hzStep = (toHz - fromHz) / std::max<double>(1.0, static_cast<double>(length));
    double keep = std::exp(-kTwoPi * fromHz / kRate);
    const double keepStep = std::exp(-kTwoPi * hzStep / kRate);
    double low = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % kBlock == 0) {
            shape.Next(shapes);
        }
        low += (1.0 - keep) * (noise.Next() - low);
        keep *= keepStep;
        out[first + i] += gain * shapes[i % kBlock] * static_cast<float>(low);
    }
}

} // namespace dw::synth
