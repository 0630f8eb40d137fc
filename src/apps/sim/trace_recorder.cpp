/*
 * Copies the scene's state after a frame into one TraceFrame, from which the line is written at
 * once when there is a file and formatted again only if LastLine asks. The TraceFrame points at
 * the scene's events and log lines and does not own them, so it is good only until the next frame
 * runs.
 */
#include "apps/sim/trace_recorder.h"

#include "level/level_generator.h"
#include "platform/scene.h"
#include "progress/save_manager.h"
#include "run/level_manager.h"
#include "run/player_manager.h"

namespace dw {

TraceRecorder::TraceRecorder(const std::string& path, bool flushEachLine) : flushEachLine_(flushEachLine) {
    if (!path.empty()) {
        writer_.emplace(path);
    }
}

bool TraceRecorder::Close(std::string& error) {
    // Without a file there is nothing to fail: the result is true and `error` is left alone.
    return !writer_ || writer_->Close(error);
}

void TraceRecorder::Record(Scene& scene) {
    scene.MakeCurrent();
    const LevelGenerator& level = *LevelGenerator::Instance();
    const PlayerManager& player = *PlayerManager::Instance();
    const SceneObject& sub = player.Object();
    const Vec3 subPosition = sub.Position();
    const auto& lines = scene.GetLog().Lines();

    TraceFrame& frame = frame_;
    frame = TraceFrame{};
    frame.frame = scene.GetTime().FrameCount();
    frame.t = scene.GetTime().Clock();
    frame.dt = scene.GetTime().DeltaTime();
    frame.state = LevelManager::Instance()->StateWord();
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
    // Covers the lines added since the last Record: with 10 seen before and 13 now, indices 10 to
    // 12. The first frame also takes the lines logged before it. This relies on the log only
    // growing.
    frame.logBegin = lines.data() + loggedLines_;
    frame.logEnd = lines.data() + lines.size();
    loggedLines_ = lines.size();

    // Marks the cached text as out of date; LastLine rebuilds it once and then returns the same
    // string until the next Record.
    lineMade_ = false;
    if (writer_) {
        writer_->Write(frame, flushEachLine_);
    }
}

const std::string& TraceRecorder::LastLine() const {
    if (!lineMade_) {
        lastLine_.clear();
        TraceWriter::AppendLine(lastLine_, frame_);
        lineMade_ = true;
    }
    return lastLine_;
}

} // namespace dw
