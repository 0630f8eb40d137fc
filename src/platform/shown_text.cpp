/*
 * Turns arbitrary bytes into text that can be printed on one line. ShownText walks the input once,
 * and each turn copies a printable ASCII byte, copies a whole sequence that Utf8Length accepts, or
 * has AppendEscaped write one byte in hex. Each turn counts as one character, so an escaped byte
 * costs one though it prints four.
 */
#include "platform/shown_text.h"

#include <cstdio>

namespace dw {

namespace {

/// The length of the UTF-8 sequence that starts at `at`, or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
    } else {
        return 0;
    }
    // Has to come before the reads below, which would otherwise run past a sequence cut off by the
    // end.
    if (at + length > text.size()) {
        return 0;
    }
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    const auto second = static_cast<unsigned char>(text[at + 1]);
    // For ed a0 80, a surrogate, high is 0x9f, so a0 is refused.
    const unsigned char low = lead == 0xe0 ? 0xa0 : (lead == 0xf0 ? 0x90 : 0x80);
    const unsigned char high = lead == 0xed ? 0x9f : (lead == 0xf4 ? 0x8f : 0xbf);
    if (second < low || second > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) {
            return 0;
        }
    }
    return length;
}

void AppendEscaped(std::string& out, unsigned char byte) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(byte));
    out += buffer;
}

} // namespace

std::string ShownText(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    std::size_t at = 0;
    while (at < text.size() && chars < maxChars) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += static_cast<char>(byte);
            ++at;
        } else if (const std::size_t length = byte >= 0x80 ? Utf8Length(text, at) : 0; length > 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            // Only one byte is consumed, so reading picks up again right after it: e2 82 41
            // becomes \xe2\x82A.
            AppendEscaped(out, byte);
            ++at;
        }
        ++chars;
    }
    // Input of exactly maxChars characters has been used up here and gets no dots.
    if (at < text.size()) {
        out += "...";
    }
    return out;
}

} // namespace dw
