#pragma once

#include <cstdint>
#include <vector>

namespace dw {

class Component;
class ParticleEmitter;
class Renderer;
class Scene;
class TextLabel;

/// One thing to draw this frame.
struct DrawItem {
    enum class Kind { Sprite, Text, Particles };
    Kind kind = Kind::Sprite;
    const Component* component = nullptr;
    int sortingOrder = 0;
    float z = 0.0f;
    std::uint32_t order = 0; // component creation order
};

/// The frame's drawables in painting order: sorting order ascending, then
/// depth (larger z is further back, so it comes first), then creation order.
/// Only what can be seen is listed: active, enabled and visible renderers,
/// visible labels with text, and playing particle emitters.
class DrawList {
  public:
    /// Rebuilds the list from the scene's render state; reuses its storage.
    void Collect(const Scene& scene);
    const std::vector<DrawItem>& Items() const { return items_; }

  private:
    struct Known {
        DrawItem::Kind kind;
        const Component* component;
        int sortingOrder; // particles: the order of the nearest renderer above them
    };
    void Classify(const Scene& scene);

    std::vector<Known> known_;
    std::size_t classified_ = 0; // scene components looked at so far
    std::vector<DrawItem> items_;
};

} // namespace dw
