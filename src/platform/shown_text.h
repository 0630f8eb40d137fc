#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dw {

/// Outside text (a file's entry, a script line) made safe to quote in a message: at most `maxChars`
/// characters, then "..."; control bytes, DEL and bytes that are not UTF-8 are shown as \xNN, so a
/// message is one printable line whatever the input holds.
std::string ShownText(std::string_view text, std::size_t maxChars = 80);

/// A path for a message: escaped like ShownText, clipped only past the longest path the system takes.
inline std::string ShownPath(std::string_view path) {
    return ShownText(path, 4096);
}

} // namespace dw
