/*
 * Turns text labels into textures through SDL_ttf and keeps one picture per label. The constructor
 * starts SDL_ttf and opens the first font that works; after a failure font_ stays null and Render
 * returns nullptr. Render makes a picture again only when the text, point size or alignment
 * differs from what it stored for that label. The renderer must outlive the painter, whose
 * destructor frees the textures.
 */
#include "backend/sdl/text_painter.h"

#include "backend/sdl/font_locator.h"
#include "platform/log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace dw {

namespace {

constexpr int kMeasurePoints = 100;
constexpr int kMinPoints = 4;
constexpr int kMaxPoints = 400;

// Center leaves the switch and shares the final return, so a value outside the enum is centred
// too.
int WrappedAlign(TextAlign align) {
    switch (align) {
    case TextAlign::Left:
        return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Center:
        break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

} // namespace

TextPainter::TextPainter(SDL_Renderer& renderer, Log& log, std::optional<std::vector<std::string>> fontFiles)
    : renderer_(renderer), log_(log) {
    if (TTF_Init() != 0) {
        log_.Warning(std::string("Text: SDL_ttf cannot start (") + TTF_GetError() + "); text is not drawn.");
        return;
    }
    ttfStarted_ = true;
    const std::vector<std::string> candidates = fontFiles ? std::move(*fontFiles) : FontLocator::Candidates();
    for (const std::string& candidate : candidates) {
        if (Open(candidate)) {
            return;
        }
        // Logged before the next attempt, because TTF_GetError holds only the latest error.
        log_.Warning("Text: cannot open the font '" + candidate + "' (" + TTF_GetError() + ").");
    }
    log_.Warning(candidates.empty()
                     ? "Text: no font found (fontconfig matched none, and DejaVu Sans is missing; "
                       "install fonts-dejavu-core); text is not drawn."
                     : "Text: no font could be opened; text is not drawn.");
}

TextPainter::~TextPainter() {
    for (auto& [label, entry] : entries_) {
        SDL_DestroyTexture(entry.image.texture);
    }
    // The font must be closed while SDL_ttf is still running and while fontBytes_, which it reads
    // from, still exists. TTF_Quit is called only if TTF_Init succeeded.
    if (font_ != nullptr) {
        TTF_CloseFont(font_);
    }
    if (ttfStarted_) {
        TTF_Quit();
    }
}

bool TextPainter::Open(const std::string& file) {
    // FreeType reads a font from a file in small pieces, each a seek and a read (some seven thousand
    // calls to draw the first menu): read from memory it makes none. The font reads from fontBytes_
    // for as long as it is open.
    std::ifstream in(file, std::ios::binary);
    fontBytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    SDL_RWops* memory = in.bad() || fontBytes_.empty()
                            ? nullptr
                            : SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size()));
    if (memory == nullptr) {
        // Sets the text that the constructor reads back through TTF_GetError; otherwise its
        // warning would show an unrelated or empty error. A missing file ends up here because it
        // yields no bytes.
        SDL_SetError("the file is missing, empty or unreadable");
        fontBytes_.clear();
        return false;
    }
    // The 1 hands the memory stream to SDL_ttf, which closes it even when opening fails, so it is
    // not closed here.
    font_ = TTF_OpenFontRW(memory, 1, kMeasurePoints);
    if (font_ == nullptr) {
        fontBytes_.clear();
        return false;
    }
    const int lineSkip = TTF_FontLineSkip(font_);
    pointsPerLinePixel_ =
        lineSkip > 0 ? static_cast<float>(kMeasurePoints) / static_cast<float>(lineSkip) : 1.0f;
    return true;
}

const TextImage* TextPainter::Render(const TextLabel& label, int lineHeightPixels) {
    if (font_ == nullptr || label.text.empty() || lineHeightPixels <= 0) {
        return nullptr;
    }
    const int pointSize = std::clamp(static_cast<int>(std::lround(lineHeightPixels * pointsPerLinePixel_)),
                                     kMinPoints, kMaxPoints);
    // The key is the label's address, so a label that moves gets a new entry and the old one stays
    // until the painter goes. References into an unordered_map survive its growth, which keeps the
    // returned pointer good; its texture lasts until this label is rendered anew.
    Entry& entry = entries_[&label];
    if (entry.rendered && entry.text == label.text && entry.pointSize == pointSize &&
        entry.align == label.align) {
        return entry.image.texture != nullptr ? &entry.image : nullptr;
    }
    SDL_DestroyTexture(entry.image.texture);
    // Cleared before the attempt, so a failure below cannot leave a pointer to the destroyed
    // texture.
    entry.image = {};
    entry.rendered = true; // a text that cannot be rendered is not tried again every frame
    entry.text = label.text;
    entry.pointSize = pointSize;
    entry.align = label.align;
    // All labels share one font, so size and alignment are set before each rendering.
    TTF_SetFontSize(font_, pointSize);
    TTF_SetFontWrappedAlign(font_, WrappedAlign(label.align));
    // A wrap width of 0 breaks lines only at newlines. White lets colour modulation give any tint
    // later.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font_, label.text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (surface == nullptr) {
        return nullptr;
    }
    entry.image.texture = SDL_CreateTextureFromSurface(&renderer_, surface);
    entry.image.width = surface->w;
    entry.image.height = surface->h;
    SDL_FreeSurface(surface);
    if (entry.image.texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(entry.image.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.image.texture, SDL_ScaleModeLinear);
    return &entry.image;
}

} // namespace dw
