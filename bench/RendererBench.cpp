// A dragged map frame: 500 picture-filled hexagons cached as bitmaps, 60 UI objects and
// 10 filtered objects, against the floor of drawing as many textures directly with SDL.
#include "platform/app/Renderer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FontLibrary.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

using namespace vaelgrim;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kCells = 500, kUi = 60, kFiltered = 10;

struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(kWidth, kHeight);
    std::shared_ptr<Sprite> field;

    Scene() {
        auto pic = BitmapData::create(128, 128, 0xFF336699);
        pic->fillRect({0, 64, 128, 64}, 0xFF777215);
        const double size = 64, r = size / 2;
        std::vector<Point> hex;
        for (int i = 0; i < 6; ++i) hex.push_back({r + r * std::cos(M_PI / 6 + i * M_PI / 3), r + r * std::sin(M_PI / 6 + i * M_PI / 3)});
        field = stage->addChild(std::make_shared<Sprite>());
        for (int i = 0; i < kCells; ++i) {
            auto cell = field->addChild(std::make_shared<Sprite>());
            int col = i % 25, row = i / 25;
            cell->setX(col * size * 0.75);
            cell->setY(row * size * 0.866 + (col % 2 ? size * 0.433 : 0));
            auto& g = cell->graphics();
            g.lineStyle(1, 0x000000);
            g.beginBitmapFill(pic, Matrix::scaling(size / 128, size / 128), false, false);
            g.drawPolygon(hex);
            g.endFill();
            cell->setCacheAsBitmap(true);
        }
        for (int i = 0; i < kUi; ++i) {
            if (i % 2) {
                auto tf = stage->addChild(std::make_shared<TextField>());
                tf->setDefaultTextFormat(TextFormat("Moyenage", 18, 0xFFFFFF));
                tf->setAutoSize(TextFieldAutoSize::Left);
                tf->setText("Label " + std::to_string(i));
                tf->setX(20 + (i % 10) * 120);
                tf->setY(600 + (i / 10) * 18);
            } else {
                auto s = stage->addChild(std::make_shared<Shape>());
                s->graphics().lineStyle(2, 0x000000);
                s->graphics().beginFill(0x333333);
                s->graphics().drawRoundRect(0, 0, 110, 30, 5);
                s->setX(20 + (i % 10) * 120);
                s->setY(10 + (i / 10) * 35);
            }
        }
        for (int i = 0; i < kFiltered; ++i) {
            auto s = stage->addChild(std::make_shared<Sprite>());
            s->graphics().beginFill(0x6633CC);
            s->graphics().drawRoundRect(0, 0, 100, 50, 15);
            s->setFilters({std::make_shared<GlowFilter>(0x000000, 1, 20, 20, 3)});
            s->setX(40 + i * 120);
            s->setY(520);
        }
    }
};

// The floor: the scene's own 570 textures, rasterized once the same way, copied
// straight to the renderer at their places.
struct Floor {
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Rect> places;
    std::vector<bool> dragged;

    Floor(SDL_Renderer* r, const Scene& scene) {
        auto add = [&](Rasterizer::Raster raster, const DisplayObject& o, const Matrix& parent, bool inField) {
            if (!raster) return;
            cairo_surface_flush(raster.surface);
            int w = raster.width, h = raster.height, stride = cairo_image_surface_get_stride(raster.surface);
            const unsigned char* data = cairo_image_surface_get_data(raster.surface);
            std::vector<uint32_t> px(size_t(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x], a = p >> 24;
                    auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
                    px[size_t(y) * w + x] = a == 255 ? p : (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
                }
            SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            Matrix g = parent * o.matrix();
            textures.push_back(t);
            places.push_back({int(std::lround(g.tx)) + raster.x, int(std::lround(g.ty)) + raster.y, w, h});
            dragged.push_back(inField);
        };
        for (auto& cell : scene.field->children()) add(Rasterizer::subtree(*cell, {}, std::nullopt), *cell, scene.field->matrix(), true);
        for (auto& o : scene.stage->children()) {
            if (o == scene.field) continue;
            add(o->filters().empty() ? Rasterizer::content(*o, {}) : Rasterizer::subtree(*o, {}, std::nullopt), *o, {}, false);
        }
    }
    ~Floor() {
        for (auto* t : textures) SDL_DestroyTexture(t);
    }
    void draw(SDL_Renderer* r, int dx) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (size_t i = 0; i < textures.size(); ++i) {
            SDL_Rect d = places[i];
            if (dragged[i]) d.x += dx;
            SDL_RenderCopy(r, textures[i], nullptr, &d);
        }
        SDL_RenderFlush(r);
    }
};

int dragOffset(int i) { return (i % 40) - 20; }

// Seconds per floor frame, measured by the floor benchmark, which runs first.
double floorSeconds = 0;

void BM_DirectTextureFloor(benchmark::State& state) {
    FontLibrary::initialize(std::string(VAELGRIM_BENCH_DATA_DIR) + "/fonts");
    auto renderer = Renderer::createHeadless(kWidth, kHeight);
    Scene scene;
    Floor floor(renderer->sdlRenderer(), scene);
    int i = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) floor.draw(renderer->sdlRenderer(), dragOffset(i++));
    floorSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   double(std::max<int64_t>(1, state.iterations()));
    state.counters["textures"] = double(floor.textures.size());
}
BENCHMARK(BM_DirectTextureFloor)->Unit(benchmark::kMillisecond);

void BM_DraggedMapFrame(benchmark::State& state) {
    FontLibrary::initialize(std::string(VAELGRIM_BENCH_DATA_DIR) + "/fonts");
    auto renderer = Renderer::createHeadless(kWidth, kHeight);
    Scene scene;
    renderer->render(*scene.stage);  // the first frame rasterizes everything once
    uint64_t startRaster = renderer->stats().rasterizations;
    int i = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.field->setX(dragOffset(i++));
        renderer->render(*scene.stage);
    }
    double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   double(std::max<int64_t>(1, state.iterations()));
    state.counters["textures"] = double(renderer->stats().texturesDrawn);
    state.counters["rasterizations_per_frame"] =
        double(renderer->stats().rasterizations - startRaster) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["first_frame_rasterizations"] = double(startRaster);
    if (floorSeconds > 0) state.counters["ratio_to_floor"] = frame / floorSeconds;
}
BENCHMARK(BM_DraggedMapFrame)->Unit(benchmark::kMillisecond);

} // namespace
