// A dragged map frame: 500 picture-filled hexagons cached as bitmaps, 60 buttons (rounded
// rectangles with a caption) and 10 glowing or bevelled objects, all in one field whose
// x and y change every frame, rendered headless by the Renderer. The floor is SDL alone
// copying the same 570 textures, prepared beforehand, to the same places.
#include "platform/app/ImageLoader.h"
#include "platform/app/Renderer.h"
#include "platform/display/BevelFilter.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FontLibrary.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace vaelgrim;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kCells = 500, kButtons = 60, kFiltered = 10;
constexpr double kHex = 64;  // cell width in pixels

const std::string kDataDir = VAELGRIM_BENCH_DATA_DIR;

// The game's ground pictures when the data folder has them, plain two-tone ones otherwise.
std::vector<std::shared_ptr<BitmapData>> groundPictures() {
    std::vector<std::shared_ptr<BitmapData>> pictures;
    for (int i = 0; i <= 6; ++i)
        if (auto p = ImageLoader::loadNow(kDataDir + "/Textures/Surface/" + std::to_string(i) + ".jpg")) pictures.push_back(p);
    if (pictures.empty())
        for (uint32_t c : {0xFF336699u, 0xFF557733u, 0xFF777215u}) {
            auto p = BitmapData::create(256, 256, c);
            p->fillRect({0, 128, 256, 128}, c ^ 0x00202020u);
            pictures.push_back(p);
        }
    return pictures;
}

struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(kWidth, kHeight);
    std::shared_ptr<Sprite> field = stage->addChild(std::make_shared<Sprite>());

    // Uncached buttons are two textures each, their shape and their caption.
    explicit Scene(bool cachedButtons = true) {
        auto pictures = groundPictures();
        const double r = kHex / 2;
        std::vector<Point> hex;
        for (int i = 0; i < 6; ++i) hex.push_back({r + r * std::cos(i * M_PI / 3), r + r * std::sin(i * M_PI / 3)});
        for (int i = 0; i < kCells; ++i) {
            auto cell = field->addChild(std::make_shared<Sprite>());
            int col = i % 25, row = i / 25;
            cell->setX(col * kHex * 0.75);
            cell->setY(row * kHex * 0.866 + (col % 2 ? kHex * 0.433 : 0));
            auto& picture = pictures[size_t(i * 7 + row) % pictures.size()];
            auto& g = cell->graphics();
            g.lineStyle(1, 0x000000, 0.6);
            g.beginBitmapFill(picture, Matrix::scaling(kHex / picture->width(), kHex / picture->height()), true, true);
            g.drawPolygon(hex);
            g.endFill();
            cell->setCacheAsBitmap(true);
        }
        for (int i = 0; i < kButtons; ++i) {
            auto button = field->addChild(std::make_shared<Sprite>());
            button->graphics().lineStyle(2, 0xC8A050);
            button->graphics().beginFill(0x401818, 0.9);
            button->graphics().drawRoundRect(0, 0, 110, 32, 14);
            button->graphics().endFill();
            auto caption = button->addChild(std::make_shared<TextField>());
            caption->setDefaultTextFormat(TextFormat("Moyenage", 18, 0xFFFFFF));
            caption->setAutoSize(TextFieldAutoSize::Center);
            caption->setText("Button " + std::to_string(i + 1));
            caption->setX((110 - caption->width()) / 2);
            caption->setY((32 - caption->height()) / 2);
            button->setMouseChildren(false);
            button->setButtonMode(true);
            button->setCacheAsBitmap(cachedButtons);
            button->setX(20 + (i % 10) * 122);
            button->setY(20 + (i / 10) * 44);
        }
        for (int i = 0; i < kFiltered; ++i) {
            auto s = field->addChild(std::make_shared<Sprite>());
            s->graphics().beginFill(0x6633CC);
            s->graphics().drawRoundRect(0, 0, 100, 50, 15);
            s->graphics().endFill();
            if (i % 2) s->setFilters({std::make_shared<BevelFilter>(4, 45, 0xFFFFFF, 0.8, 0x000000, 0.8, 6, 6)});
            else s->setFilters({std::make_shared<GlowFilter>(0xFFCC00, 1, 16, 16, 2)});
            s->setX(40 + i * 120);
            s->setY(560);
        }
    }

    void drag(int frame) {
        field->setX(-60 + frame % 41);
        field->setY(-40 + (frame * 7) % 29);
    }
};

// The scene's own textures, rasterized once the way the renderer does and uploaded as
// straight alpha the way it does, each copied to its place with one SDL_RenderCopy.
struct Floor {
    SDL_Renderer* renderer;
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Rect> places;  // relative to the field

    Floor(SDL_Renderer* r, const Scene& scene) : renderer(r) {
        for (auto& child : scene.field->children()) add(*child, child->matrix());
    }
    // Walks the tree as the renderer does: a cached or filtered subtree is one texture,
    // any other object its own content's texture followed by its children's.
    void add(const DisplayObject& o, const Matrix& toField) {
        if (o.cacheAsBitmap() || !o.filters().empty()) {
            upload(Rasterizer::subtree(o, {}, std::nullopt), toField);
            return;
        }
        if (!o.contentBounds().empty()) upload(Rasterizer::content(o, {}), toField);
        if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (auto& child : container->children()) add(*child, toField * child->matrix());
    }
    void upload(Rasterizer::Raster raster, const Matrix& toField) {
        if (!raster) return;
        cairo_surface_flush(raster.surface);
        int w = raster.width, h = raster.height, stride = cairo_image_surface_get_stride(raster.surface);
        const unsigned char* data = cairo_image_surface_get_data(raster.surface);
        std::vector<uint32_t> px(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x], a = p >> 24;
                auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
                px[size_t(y) * w + x] =
                    a == 255 ? p : (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
            }
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
        places.push_back({int(std::lround(toField.tx)) + raster.x, int(std::lround(toField.ty)) + raster.y, w, h});
    }
    ~Floor() {
        for (auto* t : textures) SDL_DestroyTexture(t);
    }
    void draw(const Scene& scene) {
        int dx = int(std::lround(scene.field->x())), dy = int(std::lround(scene.field->y()));
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < textures.size(); ++i) {
            SDL_Rect d = places[i];
            d.x += dx;
            d.y += dy;
            SDL_RenderCopy(renderer, textures[i], nullptr, &d);
        }
        // Headless SDL batches drawing until a flush; Renderer::render flushes too.
        SDL_RenderFlush(renderer);
    }
};

double secondsPerFrame(const std::function<void(int)>& frame, int frames) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool registerFonts() {
    FontLibrary::initialize(kDataDir + "/fonts");
    return true;
}

struct Bench {
    explicit Bench(bool cachedButtons = true) : scene(cachedButtons) {}
    bool fonts = registerFonts();  // before any caption is laid out
    std::unique_ptr<Renderer> renderer = Renderer::createHeadless(kWidth, kHeight);
    Scene scene;
};

void BM_DirectTextureFloor(benchmark::State& state) {
    Bench b;
    Floor floor(b.renderer->sdlRenderer(), b.scene);
    int i = 0;
    for (auto _ : state) {
        b.scene.drag(i++);
        floor.draw(b.scene);
    }
    state.counters["textures"] = double(floor.textures.size());
}
BENCHMARK(BM_DirectTextureFloor)->Unit(benchmark::kMillisecond);

// Argument 1: buttons cached as bitmaps (570 textures); 0: buttons as the widget kit
// builds them, uncached (630 textures).
void BM_DraggedMapFrame(benchmark::State& state) {
    Bench b(state.range(0) != 0);
    Renderer& renderer = *b.renderer;
    b.renderer->render(*b.scene.stage);  // the first frame rasterizes everything once
    const Renderer::Stats first = renderer.stats();
    int i = 0;
    for (auto _ : state) {
        b.scene.drag(i++);
        renderer.render(*b.scene.stage);
    }
    double frames = double(std::max<int64_t>(1, state.iterations()));
    const Renderer::Stats& s = renderer.stats();
    state.counters["first_frame_rasterizations"] = double(first.rasterizations);
    state.counters["rasterizations_per_frame"] = double(s.rasterizations - first.rasterizations) / frames;
    state.counters["uploads_per_frame"] = double(s.uploads - first.uploads) / frames;
    state.counters["textures"] = double(s.texturesDrawn);

    // The ratio comes from blocks of scene and floor frames taken in turns, so a change
    // of the machine's load hits both; a block of one kind keeps its textures in cache.
    Floor floor(b.renderer->sdlRenderer(), b.scene);
    std::vector<double> sceneTimes, floorTimes;
    for (int round = 0; round < 7; ++round) {
        floorTimes.push_back(secondsPerFrame([&](int f) { b.scene.drag(f), floor.draw(b.scene); }, 40));
        sceneTimes.push_back(secondsPerFrame([&](int f) { b.scene.drag(f), renderer.render(*b.scene.stage); }, 40));
    }
    double frame = median(sceneTimes), floorFrame = median(floorTimes);
    state.counters["frame_ms"] = frame * 1000;
    state.counters["floor_ms"] = floorFrame * 1000;
    state.counters["floor_textures"] = double(floor.textures.size());
    state.counters["ratio_to_floor"] = frame / floorFrame;
    if (renderer.stats().rasterizations != first.rasterizations)
        state.SetLabel("unchanged objects were rasterized again");
}
BENCHMARK(BM_DraggedMapFrame)->ArgName("cachedButtons")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The whole frame step as the loop runs it: clock, tweens, hover under a still pointer
// (hit testing the moving field), enter-frame, then drawing.
void BM_DraggedMapFrameWithStageStep(benchmark::State& state) {
    Bench b;
    b.scene.stage->pointerMove(640, 360);
    b.renderer->render(*b.scene.stage);
    uint64_t start = b.renderer->stats().rasterizations;
    int i = 0;
    for (auto _ : state) {
        b.scene.drag(i++);
        b.scene.stage->advanceFrame(1.0 / 30);
        b.renderer->render(*b.scene.stage);
    }
    state.counters["rasterizations_per_frame"] =
        double(b.renderer->stats().rasterizations - start) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_DraggedMapFrameWithStageStep)->Unit(benchmark::kMillisecond);

} // namespace
