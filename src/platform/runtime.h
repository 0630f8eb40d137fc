#pragma once

namespace dw {

class Scene;

/// What a backend supplies to the frame: raw input before it, drawing in it.
class FrameBackend {
  public:
    virtual ~FrameBackend() = default;
    /// Feeds the raw input events since the last frame into the scene's Input.
    virtual void PollInput(Scene& scene) = 0;
    /// Draws the scene's render state (the headless backend draws nothing).
    virtual void Draw(Scene& scene) = 0;
};

/// Drives a scene through its frames in the one fixed order every frame follows.
class Runtime {
  public:
    Runtime(Scene& scene, FrameBackend& backend) : scene_(scene), backend_(backend) {}

    void StepFrame(float dtSec);
    Scene& GetScene() { return scene_; }

  private:
    void PollInput();
    void DeliverContacts();
    void TickComponents(float dtSec);
    void ResumeTimedSequences();
    void Draw();
    void ResumeEndOfFrameSequences();
    void StartRequestedSaves();

    Scene& scene_;
    FrameBackend& backend_;
};

} // namespace dw
