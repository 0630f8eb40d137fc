#include "backend/sdl/scene_painter.h"

#include "backend/sdl/particle_burst.h"
#include "backend/sdl/text_painter.h"
#include "backend/sdl/texture_cache.h"
#include "platform/render.h"
#include "platform/scene.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kMaxRadiusPixels = 1.0e6f;

Uint8 Channel(float value) {
    return static_cast<Uint8>(std::lround(Clamp01(value) * 255.0f));
}

SDL_Color ToSdl(Color color, float alpha = 1.0f) {
    return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a * alpha)};
}

float UsableTiling(float tiling) {
    const float magnitude = std::fabs(tiling);
    return magnitude > 1e-4f && std::isfinite(magnitude) ? magnitude : 1.0f;
}

// An offset reduced to [0, 1): the same picture, and precision kept however far the offset has scrolled.
float WrappedOffset(float offset) {
    return std::isfinite(offset) ? offset - std::floor(offset) : 0.0f;
}

// The texture cells [first, last] that the range [from, from + span] touches.
void CellRange(float from, float span, int& first, int& last) {
    first = static_cast<int>(std::floor(from));
    last = static_cast<int>(std::ceil(from + span)) - 1;
    last = std::clamp(last, first, first + ScenePainter::kMaxTilesPerAxis - 1);
}

} // namespace

ScenePainter::ScenePainter(SDL_Renderer& renderer, TextureCache& textures, TextPainter& text)
    : renderer_(renderer), textures_(textures), text_(text) {
    vertices_.reserve(4096);
    indices_.reserve(8192);
    SDL_RendererInfo info{};
    blitUpright_ = SDL_GetRendererInfo(&renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void ScenePainter::Paint(Scene& scene) {
    const Camera& camera = scene.GetCamera();
    const Screen& screen = scene.GetScreen();
    view_ = ViewTransform::From(camera, screen);
    screenWidth_ = static_cast<float>(screen.width);
    screenHeight_ = static_cast<float>(screen.height);
    painted_ = 0;
    paintedPixels_ = 0.0;
    geometryCalls_ = 0;
    blits_ = 0;
    textures_.BeginFrame();

    const SDL_Color background = ToSdl(camera.background);
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(&renderer_, background.r, background.g, background.b, 255);
    SDL_RenderClear(&renderer_);
    if (!view_.IsVisible()) {
        return;
    }
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);

    list_.Collect(scene);
    for (const DrawItem& item : list_.Items()) {
        switch (item.kind) {
        case DrawItem::Kind::Sprite:
            PaintSprite(static_cast<const Renderer&>(*item.component));
            break;
        case DrawItem::Kind::Text:
            PaintText(static_cast<const TextLabel&>(*item.component));
            break;
        case DrawItem::Kind::Particles:
            PaintParticles(static_cast<const ParticleEmitter&>(*item.component));
            break;
        }
    }
    Flush();
}

bool ScenePainter::IsOnScreen(Vec2 centre, float radius) const {
    return centre.x + radius >= 0.0f && centre.x - radius <= screenWidth_ && centre.y + radius >= 0.0f &&
           centre.y - radius <= screenHeight_;
}

void ScenePainter::PaintSprite(const Renderer& renderer) {
    const SceneObject& object = renderer.Object();
    const Vec3 scale = object.WorldScale();
    const float width = renderer.size.x * scale.x;
    const float height = renderer.size.y * scale.y;
    const float angle = object.WorldRotation() * kDegToRad;
    const float ppu = view_.pixelsPerUnit;
    // The quad's local x and y axes in pixels, each as long as the quad's side; pixel y points down.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vec2 axisX{c * width * ppu, -s * width * ppu};
    const Vec2 axisY{-s * height * ppu, -c * height * ppu};
    const Vec2 centre = view_.ToPixel(object.Position().xy());
    const float radius = 0.5f * std::sqrt(width * width + height * height) * ppu;
    if (!(radius < kMaxRadiusPixels) || !IsOnScreen(centre, radius)) {
        return; // off screen, or a size that is not a number or absurdly large
    }
    const auto* sprite = dynamic_cast<const SpriteRenderer*>(&renderer);
    const std::string& art = sprite != nullptr && !sprite->sprite.empty() ? sprite->sprite : renderer.texture;
    const float tilingX = UsableTiling(renderer.textureTiling.x);
    const float tilingY = UsableTiling(renderer.textureTiling.y);
    const SDL_Color color = ToSdl(renderer.color);
    // Upright and not mirrored: with the software renderer each part can be an unscaled copy, and the
    // scaled raster is made only for a part that cannot.
    const bool blit = blitUpright_ && s == 0.0f && axisX.x > 0.0f && axisY.y < 0.0f;
    const auto scaledRaster = [&] {
        return textures_.Get(art, std::fabs(width) * ppu / tilingX, std::fabs(height) * ppu / tilingY);
    };
    // The raster is made even for art faded out, so that fading it in later does not wait for it.
    SDL_Texture* texture = art.empty() || (blit && color.a != 0) ? nullptr : scaledRaster();
    // Art that cannot be loaded is drawn too, as its stand-in (TextureCache::Get).
    const bool textured = texture != nullptr || (blit && !art.empty() && color.a != 0);
    if (color.a == 0) {
        return; // blends to nothing: the pixels stay as they are, and a screen's worth of fill is saved
    }
    ++painted_;
    if (!textured) {
        UseTexture(nullptr);
        if (renderer.shape == Shape::Ellipse) {
            AddEllipse(centre, axisX * 0.5f, axisY * 0.5f, color);
        } else {
            AddQuadPart(centre, axisX, axisY, -0.5f, 0.5f, -0.5f, 0.5f, {0, 0}, {1, 1}, color);
        }
        return;
    }
    const Vec2 cellPixels{axisX.x / tilingX, -axisY.y / tilingY};
    // The quad shows texture coordinates offset..offset+tiling (v counted
    // upwards); each whole repeat it crosses is one part of the quad.
    const float u0 = WrappedOffset(renderer.textureOffset.x);
    const float v0 = WrappedOffset(renderer.textureOffset.y);
    int firstU = 0, lastU = 0, firstV = 0, lastV = 0;
    CellRange(u0, tilingX, firstU, lastU);
    CellRange(v0, tilingY, firstV, lastV);
    for (int cellV = firstV; cellV <= lastV; ++cellV) {
        const float va = std::max(v0, static_cast<float>(cellV));
        const float vb = std::min(v0 + tilingY, static_cast<float>(cellV + 1));
        if (vb - va < 1e-6f) {
            continue;
        }
        for (int cellU = firstU; cellU <= lastU; ++cellU) {
            const float ua = std::max(u0, static_cast<float>(cellU));
            const float ub = std::min(u0 + tilingX, static_cast<float>(cellU + 1));
            if (ub - ua < 1e-6f) {
                continue;
            }
            const float x0 = (ua - u0) / tilingX - 0.5f;
            const float x1 = (ub - u0) / tilingX - 0.5f;
            const float y0 = (va - v0) / tilingY - 0.5f;
            const float y1 = (vb - v0) / tilingY - 0.5f;
            const SDL_FPoint uvTopLeft{ua - static_cast<float>(cellU),
                                       1.0f - (vb - static_cast<float>(cellV))};
            const SDL_FPoint uvBottomRight{ub - static_cast<float>(cellU),
                                           1.0f - (va - static_cast<float>(cellV))};
            if (blit && BlitQuadPart(art, centre, axisX, axisY, x0, x1, y0, y1, uvTopLeft, uvBottomRight,
                                     cellPixels, color)) {
                continue;
            }
            if (texture == nullptr && (texture = scaledRaster()) == nullptr) {
                return; // the art could not be rasterised at this size
            }
            UseTexture(texture);
            AddQuadPart(centre, axisX, axisY, x0, x1, y0, y1, uvTopLeft, uvBottomRight, color);
        }
    }
}

void ScenePainter::PaintText(const TextLabel& label) {
    const SceneObject& object = label.Object();
    const float lineHeight = label.fontSize * std::fabs(object.WorldScale().y) * view_.pixelsPerUnit;
    const Vec2 anchor = view_.ToPixel(object.Position().xy());
    if (!(lineHeight >= 1.0f) || !IsOnScreen(anchor, screenWidth_ + screenHeight_)) {
        return;
    }
    const TextImage* image = text_.Render(label, static_cast<int>(std::lround(lineHeight)));
    if (image == nullptr) {
        return;
    }
    const auto width = static_cast<float>(image->width);
    const auto height = static_cast<float>(image->height);
    float left = anchor.x - width * 0.5f;
    if (label.align == TextAlign::Left) {
        left = anchor.x;
    } else if (label.align == TextAlign::Right) {
        left = anchor.x - width;
    }
    const Vec2 centre{left + width * 0.5f, anchor.y};
    if (!IsOnScreen(centre, 0.5f * (width + height))) {
        return;
    }
    ++painted_;
    UseTexture(image->texture);
    // Whole pixels keep the glyphs crisp.
    const Vec2 snapped{std::round(centre.x - width * 0.5f) + width * 0.5f,
                       std::round(centre.y - height * 0.5f) + height * 0.5f};
    AddQuadPart(snapped, {width, 0.0f}, {0.0f, -height}, -0.5f, 0.5f, -0.5f, 0.5f, {0, 0}, {1, 1},
                ToSdl(label.color));
}

void ScenePainter::PaintParticles(const ParticleEmitter& emitter) {
    const SceneObject& object = emitter.Object();
    const Vec3 scale = object.WorldScale();
    const float size = std::max(std::fabs(scale.x), std::fabs(scale.y));
    const Vec2 origin = object.Position().xy();
    const float ppu = view_.pixelsPerUnit;
    if (!IsOnScreen(view_.ToPixel(origin), 3.0f * emitter.radius * size * ppu)) {
        return;
    }
    ++painted_;
    UseTexture(nullptr);
    for (int i = 0; i < ParticleBurst::kDots; ++i) {
        ParticleDot dot;
        if (!ParticleBurst::Dot(emitter, i, size, dot)) {
            continue;
        }
        const float r = dot.radius * ppu;
        AddEllipse(view_.ToPixel(origin + dot.offset), {r, 0.0f}, {0.0f, r}, ToSdl(emitter.color, dot.alpha));
    }
}

void ScenePainter::AddQuadPart(Vec2 centre, Vec2 axisX, Vec2 axisY, float x0, float x1, float y0, float y1,
                               SDL_FPoint uv0, SDL_FPoint uv1, SDL_Color color) {
    // Local y grows upwards, texture v downwards: (x0, y1) is the top-left corner with uv0.
    const auto corner = [&](float x, float y, float u, float v) {
        const Vec2 p = centre + axisX * x + axisY * y;
        return SDL_Vertex{{p.x, p.y}, color, {u, v}};
    };
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back(corner(x0, y1, uv0.x, uv0.y));
    vertices_.push_back(corner(x1, y1, uv1.x, uv0.y));
    vertices_.push_back(corner(x1, y0, uv1.x, uv1.y));
    vertices_.push_back(corner(x0, y0, uv0.x, uv1.y));
    for (const int index : {0, 1, 2, 0, 2, 3}) {
        indices_.push_back(base + index);
    }
    const Vec2 corners[4] = {{vertices_[base].position.x, vertices_[base].position.y},
                             {vertices_[base + 1].position.x, vertices_[base + 1].position.y},
                             {vertices_[base + 2].position.x, vertices_[base + 2].position.y},
                             {vertices_[base + 3].position.x, vertices_[base + 3].position.y}};
    const float area = std::fabs(axisX.x * axisY.y - axisX.y * axisY.x) * (x1 - x0) * (y1 - y0);
    CountPixels(area, corners, 4);
}

namespace {

// The whole pixels [first, first + size) that the span [from, to] of the screen covers, and the part
// [offset, offset + size) of a raster of `rasterSize` they show when the span shows the share
// [share0, share1] of it. A whole repeat (share 0 to 1) gets a raster of its own rounded size, so
// neighbouring repeats meet without a gap. False when the raster cannot hold the span.
bool SnapSpan(float from, float to, float share0, float share1, float cellSize, int& first, int& size,
              int& offset, int& rasterSize) {
    first = static_cast<int>(std::lround(from));
    size = static_cast<int>(std::lround(to)) - first;
    const bool whole = share0 <= 0.0f && share1 >= 1.0f;
    rasterSize = whole ? size : static_cast<int>(std::lround(cellSize));
    if (size < 0 || size > rasterSize) {
        return false;
    }
    offset = whole ? 0 : std::clamp(static_cast<int>(std::lround(share0 * cellSize)), 0, rasterSize - size);
    return true;
}

} // namespace

bool ScenePainter::BlitQuadPart(const std::string& art, Vec2 centre, Vec2 axisX, Vec2 axisY, float x0,
                                float x1, float y0, float y1, SDL_FPoint uv0, SDL_FPoint uv1, Vec2 cellPixels,
                                SDL_Color color) {
    // Local y grows upwards and pixel y downwards: y1 is the top edge.
    SDL_Rect to{};
    SDL_Rect from{};
    int rasterWidth = 0;
    int rasterHeight = 0;
    if (!SnapSpan(centre.x + axisX.x * x0, centre.x + axisX.x * x1, uv0.x, uv1.x, cellPixels.x, to.x, to.w,
                  from.x, rasterWidth) ||
        !SnapSpan(centre.y + axisY.y * y1, centre.y + axisY.y * y0, uv0.y, uv1.y, cellPixels.y, to.y, to.h,
                  from.y, rasterHeight)) {
        return false;
    }
    if (to.w == 0 || to.h == 0) {
        return true; // less than half a pixel: nothing to copy
    }
    // The colour is in the raster; only a translucent sprite's alpha is applied as it is drawn.
    SDL_Texture* texture = textures_.GetExact(art, rasterWidth, rasterHeight, color);
    if (texture == nullptr) {
        return false;
    }
    from.w = to.w;
    from.h = to.h;
    Flush(); // what came before lies under it
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopy(&renderer_, texture, &from, &to);
    ++blits_;
    const Vec2 corners[2] = {{static_cast<float>(to.x), static_cast<float>(to.y)},
                             {static_cast<float>(to.x + to.w), static_cast<float>(to.y + to.h)}};
    CountPixels(static_cast<float>(to.w) * static_cast<float>(to.h), corners, 2);
    return true;
}

void ScenePainter::CountPixels(float area, const Vec2* corners, int count) {
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
    const float boxArea = (maxX - minX) * (maxY - minY);
    if (!(boxArea > 0.0f)) {
        return;
    }
    // The share of the bounding box on the screen stands for the share of the shape (exact for the
    // upright quads that most of the frame is made of).
    const float visibleX = std::max(0.0f, std::min(maxX, screenWidth_) - std::max(minX, 0.0f));
    const float visibleY = std::max(0.0f, std::min(maxY, screenHeight_) - std::max(minY, 0.0f));
    paintedPixels_ += static_cast<double>(area) * static_cast<double>(visibleX * visibleY / boxArea);
}

void ScenePainter::AddEllipse(Vec2 centre, Vec2 axisX, Vec2 axisY, SDL_Color color) {
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back(SDL_Vertex{{centre.x, centre.y}, color, {0.5f, 0.5f}});
    constexpr float kStep = 2.0f * 3.14159265358979f / static_cast<float>(kEllipseSegments);
    for (int i = 0; i < kEllipseSegments; ++i) {
        const float a = kStep * static_cast<float>(i);
        const Vec2 p = centre + axisX * std::cos(a) + axisY * std::sin(a);
        vertices_.push_back(SDL_Vertex{{p.x, p.y}, color, {0.5f, 0.5f}});
        indices_.push_back(base);
        indices_.push_back(base + 1 + i);
        indices_.push_back(base + 1 + (i + 1) % kEllipseSegments);
    }
    const Vec2 half{std::fabs(axisX.x) + std::fabs(axisY.x), std::fabs(axisX.y) + std::fabs(axisY.y)};
    const Vec2 box[2] = {centre - half, centre + half};
    const float area = 3.14159265358979f * std::fabs(axisX.x * axisY.y - axisX.y * axisY.x);
    CountPixels(area, box, 2);
}

void ScenePainter::UseTexture(SDL_Texture* texture) {
    if (texture != batchTexture_) {
        Flush();
        batchTexture_ = texture;
    }
}

void ScenePainter::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(&renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++geometryCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

} // namespace dw
