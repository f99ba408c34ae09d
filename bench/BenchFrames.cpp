/*
 * Starts the game for benchmarks and gives them a baseline to divide their drawn-frame times by.
 * One data directory feeds both the file roots and the application options, so the two agree. For
 * a ratio, the caller records the copies of a frame, replays them while their textures still live,
 * and takes the median over its rounds.
 */
#include "BenchFrames.h"

#include "game/installGame.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileSystem.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace vaelgrim::benchframes {

std::string dataDir() {
    const char* dir = std::getenv("VAELGRIM_DATA_DIR");
    return dir ? dir : VAELGRIM_BENCH_DATA_DIR;
}

std::unique_ptr<Application> startGame(const std::filesystem::path& storage, int width, int height) {
    FileSystem::instance().setRoots(dataDir(), storage.string());
    installGame(5);
    CommandLine options;
    options.headless = true;
    options.windowed = true;
    options.windowWidth = width;
    options.windowHeight = height;
    options.dataDir = dataDir();
    options.storageDir = storage.string();
    options.seed = 5;
    auto app = std::make_unique<Application>(options);
    app->stage().addChild(std::make_shared<mainRoot>());
    return app;
}

void replay(SDL_Renderer* renderer, const std::vector<Renderer::Blit>& frame) {
    // The renderer may have left a clip set; clearing it makes the real state match clipped =
    // false below.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    bool clipped = false;
    SDL_Rect clip{};
    for (const Renderer::Blit& b : frame) {
        const SDL_Rect c{b.clipX, b.clipY, b.clipW, b.clipH};
        // The clip is set only when it changes: copies clipped to A, A and then unclipped cost two
        // calls, not three.
        if (b.clipped != clipped || (b.clipped && !SDL_RectEquals(&c, &clip))) {
            SDL_RenderSetClipRect(renderer, b.clipped ? &c : nullptr);
            clipped = b.clipped, clip = c;
        }
        // Blend, alpha, colour and scale belong to the texture, not to the copy, so they are set
        // again for each copy in case one texture is drawn in two ways.
        SDL_SetTextureBlendMode(b.texture, SDL_BlendMode(b.blendMode));
        SDL_SetTextureAlphaMod(b.texture, b.alphaMod);
        SDL_SetTextureColorMod(b.texture, b.colorMod, b.colorMod, b.colorMod);
        SDL_SetTextureScaleMode(b.texture, SDL_ScaleMode(b.scaleMode));
        const SDL_FRect dst{b.x, b.y, b.w, b.h};
        SDL_RenderCopyExF(renderer, b.texture, nullptr, &dst, 0, nullptr, SDL_RendererFlip(b.flip));
    }
    SDL_RenderFlush(renderer);
}

// Taken by value because sorting reorders it; seven rounds give index 3, which a single slow round
// hardly moves.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace vaelgrim::benchframes
