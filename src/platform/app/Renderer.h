#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace vaelgrim {

class DisplayObject;

// Composites a display tree with SDL2. Shapes, text and filtered or cached subtrees are
// rasterized with cairo into textures kept until their object changes.
class Renderer {
public:
    struct Stats {
        uint64_t frames = 0;
        uint64_t rasterizations = 0; // textures (re)drawn with cairo
        uint64_t uploads = 0;        // picture textures (re)uploaded
        uint64_t texturesDrawn = 0;  // in the last frame
        size_t cachedTextures = 0;
        size_t cachedBytes = 0;      // pixels of the cached textures, 4 bytes each
    };

    // A window of width x height (full screen at the desktop's size when `fullscreen`),
    // GPU-accelerated when possible, SDL's software renderer otherwise. Needs SDL video
    // initialised. Throws std::runtime_error on failure.
    static std::unique_ptr<Renderer> createWindow(const std::string& title, int width, int height,
                                                  bool fullscreen);
    // No window: SDL's software renderer over a memory surface. Throws on failure.
    static std::unique_ptr<Renderer> createHeadless(int width, int height);

    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the tree under `root` (normally the stage) over `background` (0xRRGGBB) and
    // presents the frame.
    void render(const DisplayObject& root, uint32_t background = 0x000000);
    // Writes the last rendered frame as PNG; false with a log line on failure.
    bool screenshot(const std::string& path);

    // The drawable size in pixels.
    int width() const;
    int height() const;
    // Headless: a new frame buffer of that size. Window: resizes a windowed window.
    void resize(int width, int height);
    bool headless() const;
    SDL_Window* window() const;
    SDL_Renderer* sdlRenderer() const;

    const Stats& stats() const;

    // One texture copy of a frame as SDL was asked for it, with the state it was drawn
    // in. Recorded frames replayed by SDL alone are the floor the renderer's own cost is
    // measured against. The textures stay the renderer's: replay before the next frame.
    struct Blit {
        SDL_Texture* texture = nullptr;
        float x = 0, y = 0, w = 0, h = 0;
        int flip = 0;        // SDL_RendererFlip
        int blendMode = 0;   // SDL_BlendMode
        std::uint8_t alphaMod = 255, colorMod = 255;
        int scaleMode = 0;   // SDL_ScaleMode
        bool clipped = false;
        int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    };
    // While `into` is set, each frame's copies are appended to it.
    void recordBlits(std::vector<Blit>* into);
    // Drops every cached texture (the next frame rasterizes everything again).
    void dropCache();

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace vaelgrim
