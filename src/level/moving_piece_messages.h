#pragma once

#include <string_view>

namespace dw {

/// Answers the messages the level broadcasts to every moving piece it pools (pickups, torpedoes):
/// "ResetThis" from the level edge, "Pause" and "Resume" from the level's pause.
template <typename Piece>
void AnswerMovingPieceMessage(Piece& piece, std::string_view message) {
    if (message == "ResetThis") {
        piece.ResetThis();
    } else if (message == "Pause") {
        piece.Pause();
    } else if (message == "Resume") {
        piece.Resume();
    }
}

} // namespace dw
