#pragma once

#include "backend/sdl/draw_list.h"
#include "backend/sdl/view_transform.h"
#include "platform/math.h"

#include <SDL.h>
#include <string>
#include <vector>

namespace dw {

class ParticleEmitter;
class Renderer;
class Scene;
class TextLabel;
class TextPainter;
class TextureCache;

/// Paints a scene's render state with an SDL renderer: the camera's
/// background, then every drawable in DrawList order. Quads, ellipses, text
/// and particle dots all become triangles; consecutive ones that share a
/// texture (or have none) go to the renderer in one call. With SDL's software
/// renderer, upright art is copied instead, unscaled, from rasters of the
/// exact pixel size it covers: that renderer scales a texture a pixel at a
/// time, through a temporary surface, and costs several times an unscaled copy.
class ScenePainter {
  public:
    static constexpr int kMaxTilesPerAxis = 64;
    static constexpr int kEllipseSegments = 32;

    ScenePainter(SDL_Renderer& renderer, TextureCache& textures, TextPainter& text);

    /// Paints the whole frame for the scene's camera and screen (which must match the renderer's output
    /// size).
    void Paint(Scene& scene);
    /// Number of drawables painted in the last frame (culled ones not counted).
    std::size_t PaintedCount() const { return painted_; }
    /// Pixels the last frame's geometry covered on the screen, counted once per layer drawn over
    /// them (the background fill not counted): its overdraw, in pixels.
    double PaintedPixels() const { return paintedPixels_; }
    /// Geometry calls the last frame sent to the renderer.
    std::size_t GeometryCalls() const { return geometryCalls_; }
    /// Unscaled copies of upright art the last frame sent to the renderer (software renderer only).
    std::size_t Blits() const { return blits_; }

  private:
    void PaintSprite(const Renderer& renderer);
    void PaintText(const TextLabel& label);
    void PaintParticles(const ParticleEmitter& emitter);
    /// Adds the part [x0,x1]x[y0,y1] of the unit quad (centred, local units) with texture coordinates.
    void AddQuadPart(Vec2 centre, Vec2 axisX, Vec2 axisY, float x0, float x1, float y0, float y1,
                     SDL_FPoint uv0, SDL_FPoint uv1, SDL_Color color);
    /// One cell part of an upright sprite as an unscaled copy: the part [x0,x1]x[y0,y1] of the quad
    /// (as AddQuadPart takes it) shows the part [uv0,uv1] of one repeat of the art, a repeat being
    /// `cellPixels` on the screen. False when it cannot be copied so (no exact raster yet): the caller
    /// adds the part as geometry.
    bool BlitQuadPart(const std::string& art, Vec2 centre, Vec2 axisX, Vec2 axisY, float x0, float x1,
                      float y0, float y1, SDL_FPoint uv0, SDL_FPoint uv1, Vec2 cellPixels, SDL_Color color);
    void AddEllipse(Vec2 centre, Vec2 axisX, Vec2 axisY, SDL_Color color);
    /// Makes `texture` the current batch's texture, sending the batch first when it changes.
    void UseTexture(SDL_Texture* texture);
    void Flush();
    bool IsOnScreen(Vec2 centrePixels, float radiusPixels) const;
    /// Counts the on-screen part of a shape of `area` pixels whose bounding box is `corners`.
    void CountPixels(float area, const Vec2* corners, int count);

    SDL_Renderer& renderer_;
    TextureCache& textures_;
    TextPainter& text_;
    DrawList list_;
    ViewTransform view_;
    float screenWidth_ = 0.0f;
    float screenHeight_ = 0.0f;
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::size_t painted_ = 0;
    double paintedPixels_ = 0.0;
    std::size_t geometryCalls_ = 0;
    std::size_t blits_ = 0;
    bool blitUpright_ = false; // the renderer is SDL's software one
};

} // namespace dw
