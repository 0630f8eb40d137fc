#pragma once

#include "platform/render.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace dw {

class Log;

/// A label's text as a picture: white on transparent, to be tinted when drawn.
struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

/// Renders text labels with SDL2_ttf. Each label keeps its picture until its
/// text, size or alignment changes. Without a usable font it says why, once,
/// and renders nothing.
class TextPainter {
  public:
    /// Uses the first of `fontFiles` that opens; with no value, the system's sans-serif font (see
    /// FontLocator). Each file that cannot be opened is said, and so is having no font at all.
    TextPainter(SDL_Renderer& renderer, Log& log,
                std::optional<std::vector<std::string>> fontFiles = std::nullopt);
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;
    ~TextPainter();

    bool HasFont() const { return font_ != nullptr; }
    /// The picture of `label`'s text with lines `lineHeightPixels` apart; nullptr without a font or text.
    const TextImage* Render(const TextLabel& label, int lineHeightPixels);

  private:
    struct Entry {
        std::string text;
        int pointSize = 0;
        TextAlign align = TextAlign::Center;
        TextImage image;
        bool rendered = false;
    };
    bool Open(const std::string& file);

    SDL_Renderer& renderer_;
    Log& log_;
    std::string fontBytes_; // the font file, which font_ reads from
    TTF_Font* font_ = nullptr;
    bool ttfStarted_ = false;
    float pointsPerLinePixel_ = 1.0f;
    std::unordered_map<const TextLabel*, Entry> entries_; // looked up only, never iterated for drawing
};

} // namespace dw
