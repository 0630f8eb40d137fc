#pragma once

#include "platform/component.h"
#include "platform/math.h"

#include <functional>
#include <string>
#include <vector>

namespace dw {

/// The shape a renderer fills when it has no texture, and the outline of its texture.
enum class Shape { Rect, Ellipse };

/// A textured or flat-coloured quad of `size` world units centred on its
/// object (scaled by the object's world scale). Components only set this
/// state; the backend draws it.
class Renderer : public Component {
  public:
    bool visible = true;
    Color color{};
    std::string texture;      // art name; empty draws the flat shape
    Vec2 textureOffset{};     // in texture repeats
    Vec2 textureTiling{1, 1}; // repeats across the quad
    Vec2 size{1, 1};
    Shape shape = Shape::Rect;
    int sortingOrder = 0; // higher draws later (on top)
};

/// A sprite: a picture chosen by name, drawn like a renderer.
class SpriteRenderer : public Renderer {
  public:
    std::string sprite;
};

enum class TextAlign { Left, Center, Right };

/// A text label drawn in the interface layer at its object's world position.
class TextLabel : public Component {
  public:
    bool visible = true;
    std::string text;
    float fontSize = 1.0f; // world units of line height
    Color color{};
    TextAlign align = TextAlign::Center;
    int sortingOrder = 100;
};

/// A particle emitter's playing state; the backend draws particles from it.
class ParticleEmitter : public Component {
  public:
    void Play();
    void Stop();
    void Pause();
    void Clear();
    void SetEmission(bool on) { emitting_ = on; }
    bool IsEmitting() const { return emitting_; }
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    /// Seconds since the last Play, counted only while playing and not paused.
    float ElapsedSec() const { return elapsedSec_; }
    std::uint32_t PlayCount() const { return playCount_; }

    float durationSec = 1.0f;
    bool looping = false;
    Color color{1.0f, 0.8f, 0.3f, 1.0f};
    float radius = 1.0f;

    void Tick(float dtSec) override;

  private:
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = true;
    float elapsedSec_ = 0.0f;
    std::uint32_t playCount_ = 0;
};

/// An animation controller with named states; a state that does not loop
/// ends after its duration and calls its end event once.
class Animator : public Component {
  public:
    struct State {
        std::string name;
        float durationSec = 1.0f;
        bool loops = false;
        std::function<void()> onEnd; // the end event: a component operation
    };

    void AddState(State state) { states_.push_back(std::move(state)); }
    /// Plays the state by name from its start; an unknown name logs an error and changes nothing.
    void Play(std::string_view stateName);
    /// Plays the default state (the first one added) from its start, as enabling a
    /// controller does; logs an error when there is no state.
    void PlayDefault();
    void StopPlayback() { playing_ = false; }
    const std::string& CurrentState() const;
    bool IsPlaying() const { return playing_; }
    float StateTimeSec() const { return timeSec_; }
    /// Length of the current state; 0 when no state was played.
    float StateDurationSec() const;

    void Tick(float dtSec) override;

  private:
    std::vector<State> states_;
    int current_ = -1;
    float timeSec_ = 0.0f;
    bool playing_ = false;
};

/// A sound source playing a clip of the scene's library (Scene::Clips); the
/// backend mixes what it plays. A clip that does not loop ends after its
/// length in game time, or when the object goes inactive, with or without a
/// sound device, so game logic that waits on IsPlaying runs the same on every
/// backend. A loop plays until stopped (and is heard only while its object is active).
class SoundSource : public Component {
  public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    /// Plays the clip from its start, again when it plays already. A clip the
    /// library does not hold logs one error for this source and plays nothing.
    void Play();
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    /// Counts plays, so a backend can start a clip again that was restarted between two frames.
    std::uint32_t PlayCount() const { return playCount_; }

    void Tick(float dtSec) override;
    void OnDeactivate() override;

  private:
    double startClock_ = 0.0;
    float lengthSec_ = 0.0f;
    bool playing_ = false;
    bool reportedMissing_ = false;
    std::uint32_t playCount_ = 0;
};

/// The main camera: orthographic, looking along +z, centred on `position`.
struct Camera {
    Vec3 position{0.0f, 0.0f, -10.0f};
    float orthographicSize = 5.0f; // half the visible height in world units
    Color background{0.05f, 0.15f, 0.3f, 1.0f};
};

/// The screen (window) size in pixels.
struct Screen {
    /// The smallest and largest side the game opens a window or a headless screen with.
    static constexpr int kMinSide = 64;
    static constexpr int kMaxSide = 16384;

    int width = 1280;
    int height = 720;
};

} // namespace dw
