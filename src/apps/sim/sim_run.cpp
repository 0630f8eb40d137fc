#include "apps/sim/sim_run.h"

#include "apps/sim/sim_error.h"
#include "content/game_scene.h"
#include "content/pickup_contact.h"
#include "content/play_prompt.h"
#include "content/scene_layers.h"
#include "level/level_generator.h"
#include "platform/collider.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

#include <cstring>

namespace dw {

namespace {

Vec2 WorldToScreen(const Camera& camera, const Screen& screen, Vec2 world) {
    const float width = static_cast<float>(screen.width);
    const float height = static_cast<float>(screen.height);
    const float halfWidth = camera.orthographicSize * width / height;
    return {((world.x - camera.position.x) / halfWidth + 1.0f) * 0.5f * width,
            ((world.y - camera.position.y) / camera.orthographicSize + 1.0f) * 0.5f * height};
}

InputEvent MouseEvent(InputEvent::Kind kind, Vec2 position) {
    InputEvent event;
    event.kind = kind;
    event.position = position;
    return event;
}

} // namespace

SimRun::SimRun(const SimOptions& options, InputScript script)
    : options_(options), script_(std::move(script)) {
    if (options_.prefsDir.empty()) {
        tempFolder_ = std::make_unique<TempFolder>();
        prefsFolder_ = tempFolder_->Path();
    } else {
        prefsFolder_ = options_.prefsDir;
    }
    if (!options_.tracePath.empty()) {
        trace_.emplace(options_.tracePath);
    }
    scene_ = std::make_unique<Scene>(SceneConfig{options_.seed, prefsFolder_, false});
    scene_->GetScreen() = Screen{options_.screenWidth, options_.screenHeight};
    BuildGameScene(*scene_);
    runner_ = std::make_unique<HeadlessRunner>(*scene_, options_.dtSec);
}

SimRun::~SimRun() = default;

std::uint64_t SimRun::Frame() const {
    return scene_->GetTime().FrameCount();
}

const char* SimRun::State() const {
    scene_->MakeCurrent();
    return LevelManager::Instance()->StateWord();
}

void SimRun::Step() {
    const std::uint64_t frame = Frame() + 1;
    ApplyInput(frame);
    runner_->Step();
    ApplyEndOfFrame(frame);
    WriteTrace();
}

void SimRun::StepFrames(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) {
        Step();
    }
}

SimSummary SimRun::Run() {
    if (!options_.untilEnd) {
        StepFrames(options_.frames.value_or(SimOptions::kDefaultFrames));
        return Summary();
    }
    const std::uint64_t cap = options_.MaxFrames();
    bool reached = false;
    while (Frame() < cap && !reached) {
        Step();
        reached = std::strcmp(State(), "end") == 0;
    }
    SimSummary summary = Summary();
    summary.reachedEnd = reached;
    return summary;
}

SimSummary SimRun::Summary() const {
    scene_->MakeCurrent();
    SimSummary summary;
    summary.frames = Frame();
    summary.distance = LevelGenerator::Instance()->distance;
    summary.coinsRun = LevelManager::Instance()->Coins();
    summary.coins = SaveManager::GetCoins();
    summary.state = State();
    return summary;
}

void SimRun::ApplyInput(std::uint64_t frame) {
    const auto& commands = script_.Commands();
    HeadlessBackend& backend = runner_->Backend();
    for (; nextInput_ < commands.size() && commands[nextInput_].frame <= frame; ++nextInput_) {
        const ScriptCommand& command = commands[nextInput_];
        switch (command.action) {
        case ScriptAction::Press:
        case ScriptAction::Release:
            backend.Schedule(frame,
                             MouseEvent(command.action == ScriptAction::Press ? InputEvent::Kind::MouseDown
                                                                              : InputEvent::Kind::MouseUp,
                                        FreePoint()));
            break;
        case ScriptAction::Key: {
            InputEvent down;
            down.kind = InputEvent::Kind::KeyDown;
            down.key = command.key;
            InputEvent up = down;
            up.kind = InputEvent::Kind::KeyUp;
            backend.Schedule(frame, down);
            backend.Schedule(frame + 1, up);
            break;
        }
        case ScriptAction::Button:
            PressButton(command);
            break;
        case ScriptAction::Start:
        case ScriptAction::PowerUp:
            break;
        }
    }
}

void SimRun::ApplyEndOfFrame(std::uint64_t frame) {
    const auto& commands = script_.Commands();
    for (; nextEndOfFrame_ < commands.size() && commands[nextEndOfFrame_].frame <= frame; ++nextEndOfFrame_) {
        const ScriptCommand& command = commands[nextEndOfFrame_];
        if (command.action == ScriptAction::Start) {
            PlayPrompt::StartRun(*scene_);
        } else if (command.action == ScriptAction::PowerUp) {
            CollectPickup(command.name);
        }
    }
}

void SimRun::CollectPickup(std::string_view name) {
    if (!dw::CollectPickup(*scene_, name)) {
        throw SimError("frame " + std::to_string(Frame()) + ": the scene has no pickup named " +
                       std::string(name));
    }
}

void SimRun::PressFree(bool down) {
    runner_->Backend().Schedule(
        Frame() + 1, MouseEvent(down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp, FreePoint()));
}

void SimRun::PressButton(const ScriptCommand& command) {
    // A button is an active object of that name with a live collider on the button layer.
    const Collider* button = nullptr;
    for (const auto& object : scene_->Objects()) {
        if (object->Name() != command.name) {
            continue;
        }
        const auto* collider = object->GetComponent<Collider>();
        if (collider != nullptr && collider->IsLive() && collider->layer == SceneLayers::kButton) {
            button = collider;
            break;
        }
    }
    const std::uint64_t frame = Frame() + 1;
    if (button == nullptr) {
        throw SimError("input script line " + std::to_string(command.line) + ": frame " +
                       std::to_string(frame) + ": no button named " + command.name);
    }
    const Screen& screen = scene_->GetScreen();
    const Vec2 point = WorldToScreen(scene_->GetCamera(), screen, button->WorldCenter());
    if (point.x < 0.0f || point.y < 0.0f || point.x > static_cast<float>(screen.width) ||
        point.y > static_cast<float>(screen.height)) {
        throw SimError("input script line " + std::to_string(command.line) + ": frame " +
                       std::to_string(frame) + ": button " + command.name + " is not on the screen");
    }
    runner_->Backend().Schedule(frame, MouseEvent(InputEvent::Kind::MouseDown, point));
    runner_->Backend().Schedule(frame + 1, MouseEvent(InputEvent::Kind::MouseUp, point));
}

Vec2 SimRun::FreePoint() const {
    const Screen& screen = scene_->GetScreen();
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    const Vec2 candidates[] = {{w * 0.5f, h * 0.3f}, {w * 0.3f, h * 0.5f}, {w * 0.7f, h * 0.5f},
                               {w * 0.5f, h * 0.7f}, {w * 0.1f, h * 0.1f}, {w * 0.9f, h * 0.1f}};
    for (const Vec2 point : candidates) {
        if (!scene_->Triggers().RayCastFromCamera(scene_->GetCamera(), screen, point,
                                                  LayerBit(SceneLayers::kButton))) {
            return point;
        }
    }
    return candidates[0];
}

void SimRun::WriteTrace() {
    Scene& scene = *scene_;
    scene.MakeCurrent();
    const LevelGenerator& level = *LevelGenerator::Instance();
    const PlayerManager& player = *PlayerManager::Instance();
    const SceneObject& sub = player.Object();
    const Vec3 subPosition = sub.Position();
    const auto& lines = scene.GetLog().Lines();

    TraceFrame frame;
    frame.frame = Frame();
    frame.t = scene.GetTime().Clock();
    frame.dt = scene.GetTime().DeltaTime();
    frame.state = State();
    frame.distance = level.distance;
    frame.scrollSpeed = level.scrollSpeed;
    frame.subX = subPosition.x;
    frame.subY = subPosition.y;
    frame.subRot = sub.WorldRotation();
    frame.subShield = player.shieldActive;
    frame.subExtraSpeed = player.inExtraSpeed;
    frame.subCrashed = player.crashed;
    frame.coinsRun = LevelManager::Instance()->Coins();
    frame.coins = SaveManager::GetCoins();
    frame.activeElements = level.activeElements.size();
    frame.events = &scene.Events().Frame();
    frame.logBegin = lines.data() + loggedLines_;
    frame.logEnd = lines.data() + lines.size();
    loggedLines_ = lines.size();

    lastTraceLine_ = TraceWriter::FormatLine(frame);
    if (trace_) {
        trace_->Write(frame);
    }
}

} // namespace dw
