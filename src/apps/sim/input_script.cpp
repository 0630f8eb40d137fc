/*
 * Turns the text of an input script into a list of commands ordered by frame, and such a list back
 * into text. Load reads a file under a size limit and hands its bytes to Parse, which cuts them
 * into lines, drops comments, splits the rest into words and has ParseLine build one command from
 * each line that has words. A bad line throws SimError through Fail, so a caller gets a whole
 * script or none. Parse sorts once at the end while Add inserts in place, and both leave the
 * frames in rising order, which Add's binary search relies on.
 */
#include "apps/sim/input_script.h"

#include "apps/sim/sim_error.h"
#include "platform/regular_file.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace dw {

namespace {

/// The keys a script can press, by name (a gamepad's buttons arrive as Enter, Escape, Pause and the arrows).
constexpr std::pair<std::string_view, Key> kNamedKeys[] = {
    {"Escape", Key::Escape}, {"Space", Key::Space}, {"Z", Key::Z},
    {"Up", Key::Up},         {"Down", Key::Down},   {"Left", Key::Left},
    {"Right", Key::Right},   {"Enter", Key::Enter}, {"Pause", Key::Pause},
};
// Shown in messages only; KeyFromName matches against kNamedKeys, so a key added to that table has
// to be added here by hand.
constexpr const char* kKeyNames = "Escape, Space, Z, Up, Down, Left, Right, Enter or Pause";

// A carriage return counts as a blank, so CR LF lines give the same words as LF lines. No word is
// empty: trailing blanks leave i equal to start and add nothing, and a blank line gives an empty
// list.
std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.emplace_back(text.substr(start, i - start));
        }
    }
    return words;
}

[[noreturn]] void Fail(int line, std::string_view text, const std::string& reason) {
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    throw SimError("input script line " + std::to_string(line) + ": " + reason + ": '" + ShownText(text) +
                   "'");
}

// Needs at least one word, which Parse ensures by skipping lines without any. The words come from
// the line without its comment, while `text` is the whole line and serves only for messages.
ScriptCommand ParseLine(int line, std::string_view text, const std::vector<std::string>& words) {
    ScriptCommand command;
    command.line = line;
    const std::string& frame = words[0];
    // strtoull would accept "-1" and wrap it to a huge number, and would stop quietly at the "x"
    // of "12x", so only words made wholly of digits reach it.
    if (frame.find_first_not_of("0123456789") != std::string::npos) {
        Fail(line, text, "expected a frame number first");
    }
    // strtoull sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    command.frame = std::strtoull(frame.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        Fail(line, text, "frame number too large");
    }
    if (command.frame == 0) {
        Fail(line, text, "frames count from 1");
    }
    if (words.size() < 2) {
        Fail(line, text, "missing action (press, release, start, button NAME, key NAME or powerup NAME)");
    }
    const std::string& action = words[1];
    // The number of words the command takes, its frame included: "5 press now" has 3 where 2 are
    // wanted and is refused at the end.
    std::size_t wanted = 2;
    if (action == "press") {
        command.action = ScriptAction::Press;
    } else if (action == "release") {
        command.action = ScriptAction::Release;
    } else if (action == "start") {
        command.action = ScriptAction::Start;
    } else if (action == "button") {
        command.action = ScriptAction::Button;
        if (words.size() < 3) {
            Fail(line, text, "button needs a name");
        }
        // Any word passes as a button name here, unlike the names of keys and power-ups.
        command.name = words[2];
        wanted = 3;
    } else if (action == "key") {
        command.action = ScriptAction::Key;
        if (words.size() < 3) {
            Fail(line, text, std::string("key needs a name (") + kKeyNames + ")");
        }
        if (!KeyFromName(words[2], command.key)) {
            Fail(line, text, "unknown key '" + ShownText(words[2]) + "' (" + kKeyNames + ")");
        }
        command.name = words[2];
        wanted = 3;
    } else if (action == "powerup") {
        command.action = ScriptAction::PowerUp;
        if (words.size() < 3) {
            Fail(line, text, "powerup needs a name (ExtraSpeed, Shield, SonicWave or Revive)");
        }
        if (!IsPickupName(words[2])) {
            Fail(line, text,
                 "unknown power-up '" + ShownText(words[2]) + "' (ExtraSpeed, Shield, SonicWave or Revive)");
        }
        command.name = words[2];
        wanted = 3;
    } else {
        Fail(line, text,
             "unknown action '" + ShownText(action) +
                 "' (press, release, start, button NAME, key NAME or powerup NAME)");
    }
    if (words.size() > wanted) {
        Fail(line, text, "unexpected text after the command");
    }
    return command;
}

} // namespace

// The match is exact, case included, so "space" is unknown. `key` is written only on a match.
bool KeyFromName(std::string_view name, Key& key) {
    for (const auto& [keyName, named] : kNamedKeys) {
        if (name == keyName) {
            key = named;
            return true;
        }
    }
    return false;
}

bool IsPickupName(std::string_view name) {
    return name == "ExtraSpeed" || name == "Shield" || name == "SonicWave" || name == "Revive";
}

// With frames 3, 5, 5 and 9 in the list, a new command for frame 5 goes in at index 3, before the
// 9.
void InputScript::Add(ScriptCommand command) {
    // Keep frame order; a command joins the end of its frame's commands.
    const auto at =
        std::upper_bound(commands_.begin(), commands_.end(), command.frame,
                         [](std::uint64_t frame, const ScriptCommand& c) { return frame < c.frame; });
    commands_.insert(at, std::move(command));
}

void InputScript::SortByFrame() {
    // Stable: lines of one frame keep their script order.
    std::stable_sort(commands_.begin(), commands_.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
}

std::string InputScript::Text() const {
    std::string text;
    for (const ScriptCommand& command : commands_) {
        text += std::to_string(command.frame);
        switch (command.action) {
        case ScriptAction::Press:
            text += " press\n";
            break;
        case ScriptAction::Release:
            text += " release\n";
            break;
        case ScriptAction::Start:
            text += " start\n";
            break;
        case ScriptAction::Button:
            text += " button " + command.name + "\n";
            break;
        case ScriptAction::Key:
            text += " key " + command.name + "\n";
            break;
        case ScriptAction::PowerUp:
            text += " powerup " + command.name + "\n";
            break;
        }
    }
    return text;
}

InputScript InputScript::Parse(std::string_view text) {
    InputScript script;
    int line = 0;
    std::size_t start = 0;
    // With `<=`, an empty text or one that ends in a newline gives a last empty line, which adds
    // no command. The last line sets start to one past the size, and that ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++line;
        const std::string_view lineText = text.substr(start, end - start);
        std::string_view content = lineText.substr(0, std::min(lineText.find('#'), lineText.size()));
        const std::vector<std::string> words = SplitWords(content);
        if (!words.empty()) {
            // Appended, then sorted once: inserting each line in frame order would cost time quadratic
            // in the length of a script written in falling frame order.
            script.commands_.push_back(ParseLine(line, lineText, words));
        }
        start = end + 1;
    }
    script.SortByFrame();
    return script;
}

InputScript InputScript::Load(const std::string& path) {
    const RegularFileRead read = ReadRegularFile(path, kMaxScriptBytes);
    if (read.status != RegularFileRead::Status::Read) {
        throw SimError("cannot read input script '" + ShownPath(path) + "': " + read.problem);
    }
    return Parse(read.bytes);
}

} // namespace dw
