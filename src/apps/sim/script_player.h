#pragma once

#include "apps/sim/input_script.h"
#include "platform/math.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

class Scene;

/// Plays an input script into a running scene, the same way for the headless
/// simulator and the window game: before frame N's step it feeds the frame's
/// presses, releases, keys and button presses to the scene's input as raw
/// events (the frame's input step turns them into that frame's state); after
/// the step it carries out `start` and `powerup`.
class ScriptPlayer {
  public:
    explicit ScriptPlayer(InputScript script);

    /// Before the step of `frame`. Throws SimError for a button no active button has the name of, or
    /// one off the screen or covered by another.
    void BeforeFrame(Scene& scene, std::uint64_t frame);
    /// After the step of `frame`. Throws SimError for a `start` the main menu refuses, or a pickup the
    /// scene does not have.
    void AfterFrame(Scene& scene, std::uint64_t frame);

    /// Adds commands to the script; their frames must not be before the next frame to play.
    void Add(const InputScript& more);
    void Add(ScriptCommand command);
    /// Every command given so far, played or still to come.
    const InputScript& Script() const { return script_; }

    /// A screen point (pixels) that no interface button covers.
    static Vec2 FreePoint(Scene& scene);
    /// The screen point of the live button of that name, found as a click would find it; throws
    /// SimError (naming `line`) when there is none, or it is off the screen or covered.
    static Vec2 ButtonPoint(Scene& scene, const std::string& name, int line);
    /// The same point, or nothing with `problem` (when given) saying why there is none.
    static std::optional<Vec2> FindButtonPoint(Scene& scene, std::string_view name,
                                               std::string* problem = nullptr);

  private:
    /// A release that follows a `button` or `key` press in the next frame.
    struct Pending {
        std::uint64_t frame;
        bool mouse; // the mouse button; otherwise `key`
        Key key;
        Vec2 point;
    };

    InputScript script_;
    std::size_t nextInput_ = 0;
    std::size_t nextEndOfFrame_ = 0;
    std::vector<Pending> pending_;
};

} // namespace dw
