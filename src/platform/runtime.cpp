#include "platform/runtime.h"

#include "platform/scene.h"

namespace dw {

void Runtime::StepFrame(float dtSec) {
    scene_.MakeCurrent();
    scene_.GetTime().Advance(dtSec);
    scene_.Events().BeginFrame();
    PollInput();                 // 1. raw events become this frame's touches, mouse and keys
    DeliverContacts();           // 2. trigger contacts of the last moves
    TickComponents(dtSec);       // 3. scene starts, then frame ticks in scene order
    ResumeTimedSequences();      // 4. sequences waiting a frame or some seconds
    Draw();                      // 5. the backend draws
    ResumeEndOfFrameSequences(); // 6. sequences waiting for the end of the frame
    StartRequestedSaves();       // 7. the frame's saves go to the writer thread as one write
}

void Runtime::PollInput() {
    backend_.PollInput(scene_);
    scene_.GetInput().BeginFrame();
}

void Runtime::DeliverContacts() {
    scene_.Triggers().Step(scene_.GetTime().FrameCount());
}

void Runtime::TickComponents(float dtSec) {
    scene_.StartPendingComponents();
    scene_.TickComponents(dtSec);
}

void Runtime::ResumeTimedSequences() {
    scene_.Sequences().ResumeTimed();
}

void Runtime::Draw() {
    backend_.Draw(scene_);
}

void Runtime::ResumeEndOfFrameSequences() {
    scene_.Sequences().ResumeEndOfFrame();
}

void Runtime::StartRequestedSaves() {
    scene_.StartRequestedSaves();
}

} // namespace dw
