#pragma once

#include "platform/input.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

enum class ScriptAction { Press, Release, Start, Button, Key, PowerUp };

/// One line of an input script: what happens at which frame (frames count from 1).
struct ScriptCommand {
    std::uint64_t frame = 1;
    ScriptAction action = ScriptAction::Press;
    /// The button name of a Button command, the key name of a Key command, the
    /// pickup name of a PowerUp command.
    std::string name;
    /// The key of a Key command.
    Key key = Key::Space;
    /// Line number in the script, for messages about the command at run time.
    int line = 0;
};

/// A list of timed input commands, one per line:
///   FRAME press | release | start | button NAME | key NAME | powerup NAME
/// (powerup names: ExtraSpeed, Shield, SonicWave, Revive)
/// `#` starts a comment; blank lines are ignored. Commands are kept in frame
/// order, lines of the same frame in script order.
class InputScript {
  public:
    InputScript() = default;

    /// The largest script file Load reads (a script of hundreds of thousands of lines stays far below).
    static constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

    /// Parses a whole script, in time that grows with its length whatever the order of its frames.
    /// Throws SimError naming the first bad line's number and its first 80 characters.
    static InputScript Parse(std::string_view text);
    /// Reads and parses a script file. Throws SimError when the file is not a regular file, is larger
    /// than kMaxScriptBytes, cannot be read or is malformed.
    static InputScript Load(const std::string& path);

    const std::vector<ScriptCommand>& Commands() const { return commands_; }
    void Add(ScriptCommand command);
    /// The script as text, one command a line, which Parse reads back to the same commands.
    std::string Text() const;

  private:
    void SortByFrame();

    std::vector<ScriptCommand> commands_;
};

/// The key of a script key name ("Escape", "Space", "Z", "Up", "Down", "Left", "Right", "Enter",
/// "Pause"); false for any other name.
bool KeyFromName(std::string_view name, Key& key);

/// True for the name of a power-up pickup: "ExtraSpeed", "Shield", "SonicWave" or "Revive".
bool IsPickupName(std::string_view name);

} // namespace dw
