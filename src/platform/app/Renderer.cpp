/*
 * Draws a tree of display objects with SDL, rasterizing vector content and filtered groups only
 * when they change and keeping the results as textures. render() counts the frame and starts
 * drawNode(), which carries transform, alpha and clip down the tree and hands an object to
 * drawPicture(), drawContent() or, with its whole subtree, drawGroup(). The frame is then flushed
 * or presented, and evict() frees what has gone unused. Both caches are keyed by raw address and
 * check a weak reference before trusting a hit. Their textures belong to the current SDL renderer,
 * so the caches must be emptied before that renderer is destroyed.
 */
#include "platform/app/Renderer.h"
#include "platform/app/ImageLoader.h"

#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <malloc.h>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace vaelgrim {

namespace {

// Frames an unused texture is kept before it is freed.
constexpr uint64_t kKeepUnusedFrames = 90;
// Freed texture pixels worth handing back to the system at once (4 MB).
constexpr size_t kTrimPixels = 1 << 20;
// Groups within this many pixels of the screen are rasterized and kept as if seen, so a
// drag brings in what is already drawn instead of drawing it on the frame it appears.
constexpr int kCullMargin = 128;
// Cached subtrees larger than this (device pixels per side) are cut to the screen.
constexpr double kMaxGroupSide = 4096;

// Drops the translation, so a raster depends on scale, rotation and shear alone. An object that
// merely moves keeps the same key and reuses its texture; drawTexture() adds the position back.
Matrix linearPart(const Matrix& m) {
    return {m.a, m.b, m.c, m.d, 0, 0};
}

// Copies premultiplied cairo pixels into an SDL texture, straight or premultiplied.
void uploadPixels(SDL_Texture* texture, cairo_surface_t* surface, bool premultiplied) {
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (premultiplied) {
        SDL_UpdateTexture(texture, nullptr, data, stride);
        return;
    }
    // A band of rows at a time: a full-screen picture needs no second full-size copy.
    constexpr int kBand = 64;
    // At 1920 pixels wide a band takes 1920 * 64 * 4 = 491520 bytes, where a 1080-row copy would
    // take about 8.3 million. A picture lower than 64 rows gets a buffer of just its own height.
    std::vector<uint32_t> straight(size_t(w) * std::min(h, kBand));
    for (int top = 0; top < h; top += kBand) {
        const int rows = std::min(kBand, h - top);
        for (int y = 0; y < rows; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(data + (top + y) * stride);
            for (int x = 0; x < w; ++x) {
                uint32_t p = row[x], a = p >> 24;
                // Opaque pixels are the same in both forms. Alpha 0 becomes plain 0, which also
                // keeps the division below away from zero.
                if (a == 255 || a == 0) {
                    straight[size_t(y) * w + x] = a ? p : 0;
                    continue;
                }
                // Divides the alpha out again, rounding to nearest: c = 64 at a = 128 gives (16320
                // + 64) / 128 = 128. The cap holds a channel larger than its alpha at 255 instead
                // of letting it spill into its neighbour.
                auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                straight[size_t(y) * w + x] =
                    (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
            }
        }
        // The last band may be shorter: 150 rows go up as 64, 64 and 22.
        const SDL_Rect band{0, top, w, rows};
        SDL_UpdateTexture(texture, &band, straight.data(), w * 4);
    }
}

// Folds the filter list into one number to compare between frames. The multiplication makes the
// order count, and the address tells a replaced filter from the old one at the same revision. Null
// filters are skipped, an empty list gives 0, and unsigned overflow simply wraps.
uint64_t filterRevision(const DisplayObject& o) {
    uint64_t sum = 0;
    for (auto& f : o.filters())
        if (f) sum = sum * 1000003 + f->revision() + uint64_t(reinterpret_cast<uintptr_t>(f.get()));
    return sum;
}

// Pictures change their pixels in place without telling the objects showing them.
uint64_t ownPictureRevision(const DisplayObject& o) {
    if (auto* bitmap = dynamic_cast<const Bitmap*>(&o))
        return bitmap->bitmapData() ? bitmap->bitmapData()->revision() : 0;
    if (auto* shape = dynamic_cast<const Shape*>(&o)) return shape->graphics().pictureRevision();
    if (auto* sprite = dynamic_cast<const Sprite*>(&o)) return sprite->graphics().pictureRevision();
    // Other classes contribute a constant, so for them the revision and transform alone decide
    // whether a raster is stale.
    return 0;
}

// Adds up the picture revisions of an object and all its descendants, so a picture changed deep
// inside a cached group is noticed. The sum ignores order; drawGroup() compares treeRevision()
// beside it. The walk runs each time a group is met, even when its texture is then reused.
uint64_t subtreePictureRevision(const DisplayObject& o) {
    uint64_t sum = ownPictureRevision(o);
    if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& child : container->children())
            if (child) sum += subtreePictureRevision(*child);
    return sum;
}

} // namespace

// Owns the SDL objects and both caches through raw pointers and does the drawing. outW, outH and
// clips describe the frame in progress and are set up by drawFrame(), so the drawing methods rely
// on it having run first.
struct Renderer::Impl {
    // A raster on the graphics side. It has no destructor of its own: whoever holds one must call
    // reset(), and a plain copy would leave two holders of the same pointers.
    struct Texture {
        SDL_Texture* texture = nullptr;
        cairo_surface_t* pixels = nullptr; // kept for screen blending done by hand
        // x and y are the raster's offset from the object's origin in device pixels. reset()
        // zeroes the size, which evict() relies on when it adds up pixels.
        int x = 0, y = 0, w = 0, h = 0;
        bool premultiplied = false;
        void reset() {
            if (texture) SDL_DestroyTexture(texture);
            texture = nullptr;
            if (pixels) cairo_surface_destroy(pixels);
            pixels = nullptr;
            w = h = 0;
        }
    };
    // The cached rasters of one object: content is its own drawing, group its whole subtree
    // flattened. Each comes with the key it was made from (revisions, linear transform, limit),
    // and a difference in the key means rasterizing again.
    struct Entry {
        std::weak_ptr<const EventDispatcher> owner;
        uint64_t lastUsed = 0;
        Texture content;
        bool contentValid = false;
        uint64_t contentRevision = 0;
        uint64_t contentPixels = 0, groupPixels = 0; // revisions of the pictures shown
        Matrix contentLinear;
        // The part of raster space the content was cut to, or nothing when it was rasterized
        // whole.
        std::optional<Rect> contentLimit;
        bool contentHuge = false;
        Texture group;
        bool groupValid = false;
        uint64_t groupRevision = 0, groupFilters = 0;
        Matrix groupLinear;
        std::optional<Rect> groupLimit;
        bool groupHuge = false;
        // Where the group's last raster lay around its origin, kept while its texture
        // is let go, so that an unchanged group off the screen is neither drawn nor
        // rasterized again until it comes back.
        bool groupPlaced = false;
        SDL_Rect groupPlace{};
        ~Entry() {
            content.reset();
            group.reset();
        }
    };
    // The texture of one BitmapData, shared by the Bitmap objects that show it and drawn at
    // whatever scale each one has. Blend, alpha and scale mode live on the texture, so they are
    // set again before each draw.
    struct Picture {
        std::weak_ptr<const BitmapData> data;
        SDL_Texture* texture = nullptr;
        uint64_t revision = 0;
        uint64_t lastUsed = 0;
        int w = 0, h = 0;
        ~Picture() {
            if (texture) SDL_DestroyTexture(texture);
        }
    };

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr; // headless frame buffer
    bool headless = false;
    Stats stats;
    std::unordered_map<const DisplayObject*, std::unique_ptr<Entry>> cache;
    std::unordered_map<const BitmapData*, std::unique_ptr<Picture>> pictures;
    // Weak, so that remembering the last frame for screenshot() does not keep a closed tree alive.
    std::weak_ptr<const EventDispatcher> lastRoot;
    uint32_t lastBackground = 0;
    // Active clips in device pixels, innermost last. Each is already cut by the one below it, so
    // the last one alone is what SDL needs.
    std::vector<SDL_Rect> clips;
    int outW = 0, outH = 0;

    // The order matters: destroying an SDL renderer also frees its textures, so the caches let go
    // of theirs first. The renderer in turn goes before the surface or window it draws on.
    ~Impl() {
        cache.clear();
        pictures.clear();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
    }

    // Finds or creates the cache entry and marks it used in this frame, which protects it from
    // evict(). An object not held by a shared_ptr has an empty weak owner, so its entry is thrown
    // away and rebuilt on each call.
    Entry& entryFor(const DisplayObject& o) {
        auto& slot = cache[&o];
        // A new object at the address of a freed one must not reuse its textures.
        if (slot &&
            (slot->owner.expired() || slot->owner.lock().get() != static_cast<const EventDispatcher*>(&o)))
            slot.reset();
        if (!slot) {
            slot = std::make_unique<Entry>();
            slot->owner = o.weak_from_this();
        }
        slot->lastUsed = stats.frames;
        return *slot;
    }

    bool makeTexture(Texture& t, Rasterizer::Raster& r, bool premultiplied, bool keepPixels) {
        // A raster of the same size overwrites the existing texture; another size needs a new one.
        if (!t.texture || t.w != r.width || t.h != r.height) {
            t.reset();
            t.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          r.width, r.height);
            if (!t.texture) {
                Log::error("Renderer: cannot create a {}x{} texture: {}", r.width, r.height, SDL_GetError());
                return false;
            }
        }
        uploadPixels(t.texture, r.surface, premultiplied);
        if (t.pixels) cairo_surface_destroy(t.pixels);
        // Takes a reference of its own, so the pixels stay until reset() or the next raster
        // releases them, whatever becomes of r.
        t.pixels = keepPixels ? cairo_surface_reference(r.surface) : nullptr;
        t.x = r.x, t.y = r.y, t.w = r.width, t.h = r.height;
        t.premultiplied = premultiplied;
        return true;
    }

    // False when SDL cannot blend this way (screen on the software renderer).
    bool setBlend(SDL_Texture* tex, BlendMode mode, double alpha, bool premultiplied) {
        SDL_BlendMode sdl = SDL_BLENDMODE_BLEND;
        switch (mode) {
        case BlendMode::Multiply:
            sdl = SDL_BLENDMODE_MUL;
            break;
        case BlendMode::Add:
            sdl = SDL_BLENDMODE_ADD;
            break;
        case BlendMode::Screen:
            // The second group of factors keeps the target's alpha as it is; only the colours are
            // combined.
            sdl = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                                             SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                             SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
            break;
        default:
            break;
        }
        bool ok = SDL_SetTextureBlendMode(tex, sdl) == 0;
        // Values outside 0 to 1 are clamped before the conversion to a byte; 0.5 becomes 128.
        Uint8 a = Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
        SDL_SetTextureAlphaMod(tex, a);
        // Premultiplied colours already contain their alpha, so fading has to scale them by the
        // same amount. At alpha 0.5 such a texture gets 128 for both alpha and colour, a straight
        // one 128 and 255.
        Uint8 c = premultiplied ? a : 255;
        SDL_SetTextureColorMod(tex, c, c, c);
        return ok;
    }

    // Screen by hand: read what lies under the texture, combine, write it back.
    void screenByHand(const Texture& t, const SDL_Rect& dst, double alpha) {
        SDL_Rect out{0, 0, outW, outH};
        SDL_Rect area;
        // Only the part on the output can be read back. With nothing in common there is nothing to
        // draw.
        if (!SDL_IntersectRect(&dst, &out, &area)) return;
        std::vector<uint32_t> under(size_t(area.w) * area.h);
        if (SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, under.data(), area.w * 4) != 0)
            return;
        cairo_surface_flush(t.pixels);
        const unsigned char* src = cairo_image_surface_get_data(t.pixels);
        int stride = cairo_image_surface_get_stride(t.pixels);
        float k = float(std::clamp(alpha, 0.0, 1.0));
        for (int y = 0; y < area.h; ++y) {
            // Maps a row of the visible part back to the raster: with dst.y = -10 the part starts
            // at area.y = 0, so its first row is raster row 10. Columns work the same way.
            auto* row = reinterpret_cast<const uint32_t*>(src + (y + area.y - dst.y) * stride);
            for (int x = 0; x < area.w; ++x) {
                uint32_t s = row[x + area.x - dst.x], d = under[size_t(y) * area.w + x];
                uint32_t o = 0xFF000000u;
                for (int shift : {16, 8, 0}) {
                    // The kept pixels are premultiplied, so their coverage is already in sc and
                    // only the object's alpha k is applied. Screen is s + d - s * d: two channels
                    // of 128 at k = 1 give 128 + 128 - 64.25, rounded to 192.
                    float sc = ((s >> shift) & 0xFF) / 255.0f * k, dc = ((d >> shift) & 0xFF) / 255.0f;
                    o |= uint32_t(std::lround((sc + dc - sc * dc) * 255)) << shift;
                }
                under[size_t(y) * area.w + x] = o;
            }
        }
        SDL_Texture* tmp =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, area.w, area.h);
        if (!tmp) return;
        SDL_UpdateTexture(tmp, nullptr, under.data(), area.w * 4);
        // The pixels already include what lay beneath, so they replace the target instead of being
        // blended a second time. The copy still obeys the current clip.
        SDL_SetTextureBlendMode(tmp, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, tmp, nullptr, &area);
        // The copy may still be queued, so it is carried out before its source texture is
        // destroyed.
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(tmp);
    }

    // Where draws are noted, or null for no recording. The vector belongs to the caller of
    // recordBlits().
    std::vector<Renderer::Blit>* recording = nullptr;

    // Reads blend, alpha and scale mode back from the texture, so it must run after they have been
    // set for this draw and before another draw changes them.
    void record(SDL_Texture* tex, float x, float y, float w, float h, int flip) {
        Renderer::Blit b;
        b.texture = tex;
        b.x = x, b.y = y, b.w = w, b.h = h, b.flip = flip;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(tex, &mode);
        b.blendMode = int(mode);
        SDL_GetTextureAlphaMod(tex, &b.alphaMod);
        Uint8 r = 255, gr = 255, bl = 255;
        SDL_GetTextureColorMod(tex, &r, &gr, &bl);
        // One channel is enough, because setBlend() gives all three the same value.
        b.colorMod = r;
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        SDL_GetTextureScaleMode(tex, &scale);
        b.scaleMode = int(scale);
        if (!clips.empty()) {
            const SDL_Rect& c = clips.back();
            b.clipped = true;
            b.clipX = c.x, b.clipY = c.y, b.clipW = c.w, b.clipH = c.h;
        }
        recording->push_back(b);
    }

    void drawTexture(const Texture& t, const Matrix& g, double alpha, BlendMode mode) {
        if (!t.texture) return;
        bool blends = setBlend(t.texture, mode, alpha, t.premultiplied);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
        // The translation is rounded to whole pixels and the size is the raster's own, so texels
        // land one to one on the screen. With tx = 10.6 and t.x = -3 the left edge is 11 - 3 = 8.
        SDL_Rect dst{int(std::lround(g.tx)) + t.x, int(std::lround(g.ty)) + t.y, t.w, t.h};
        if (!blends && mode == BlendMode::Screen && t.pixels)
            screenByHand(t, dst, alpha);
        else
            SDL_RenderCopy(renderer, t.texture, nullptr, &dst);
        // A screen blend done by hand is recorded as the one copy SDL would have made.
        if (recording) record(t.texture, float(dst.x), float(dst.y), float(dst.w), float(dst.h), 0);
        ++stats.texturesDrawn;
    }

    // Returns the picture's texture, uploading when there is none yet or the revision has moved
    // on. When SDL cannot create one it returns null and leaves the slot without a texture, so the
    // next draw tries again.
    SDL_Texture* pictureTexture(const std::shared_ptr<BitmapData>& data) {
        auto& slot = pictures[data.get()];
        // A new picture at the address of a freed one gets a texture of its own.
        if (slot && (slot->data.expired() || slot->data.lock() != data)) slot.reset();
        if (!slot) {
            slot = std::make_unique<Picture>();
            slot->data = data;
        }
        slot->lastUsed = stats.frames;
        if (!slot->texture || slot->revision != data->revision()) {
            int w = std::max(1, data->pixelWidth()), h = std::max(1, data->pixelHeight());
            // Pictures that change every frame (video) keep their texture while the size stays.
            if (slot->texture && (slot->w != w || slot->h != h)) {
                SDL_DestroyTexture(slot->texture);
                slot->texture = nullptr;
            }
            if (!slot->texture)
                slot->texture =
                    SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (!slot->texture) return nullptr;
            slot->w = w, slot->h = h;
            // Uploaded with straight alpha, which is why drawPicture() passes false to setBlend().
            uploadPixels(slot->texture, data->surface(), false);
            slot->revision = data->revision();
            ++stats.uploads;
        }
        return slot->texture;
    }

    // A bitmap under a transform without rotation or shear is scaled by SDL directly.
    bool drawPicture(const Bitmap& bitmap, const Matrix& g, double alpha, BlendMode mode) {
        auto& data = bitmap.bitmapData();
        // True means the object is dealt with, even if nothing was drawn; false sends
        // drawContent() on to rasterize it.
        if (!data || data->width() == 0 || data->height() == 0) return true;
        // SDL's plain scaled copy cannot shear. Multiply needs premultiplied pixels and Screen may
        // need the cairo pixels kept, and neither is available from a picture texture.
        if (g.b != 0 || g.c != 0 || mode == BlendMode::Multiply || mode == BlendMode::Screen) return false;
        // The layout uses width() and height() while the texture has pixelWidth() by
        // pixelHeight(), so the two may differ and SDL's scaling makes up the difference.
        double w = data->width() * g.a, h = data->height() * g.d;
        // A negative scale extends left of or above the origin and is drawn mirrored. With a = -2,
        // tx = 100 and a width of 50, w is -100, so the picture covers 0 to 100 and is flipped
        // horizontally.
        SDL_FRect dst{float(std::min(g.tx, g.tx + w)), float(std::min(g.ty, g.ty + h)), float(std::abs(w)),
                      float(std::abs(h))};
        // Off the screen: no copy, and a picture no longer seen lets its texture go.
        if (dst.x >= float(outW) || dst.y >= float(outH) || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) return true;
        SDL_Texture* tex = pictureTexture(data);
        if (!tex) return true;
        setBlend(tex, mode, alpha, false);
        SDL_SetTextureScaleMode(tex, bitmap.smoothing() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        int flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer, tex, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
        if (recording) record(tex, dst.x, dst.y, dst.w, dst.h, flip);
        ++stats.texturesDrawn;
        return true;
    }

    // Draws what the object itself shows, without its children. Bitmaps take the direct way
    // through drawPicture() when they can; the rest is rasterized at its device scale and cached
    // until the key changes.
    void drawContent(const DisplayObject& o, const Matrix& g, double alpha) {
        if (auto* bitmap = dynamic_cast<const Bitmap*>(&o))
            if (drawPicture(*bitmap, g, alpha, o.blendMode())) return;
        Entry& e = entryFor(o);
        Matrix lin = linearPart(g);
        bool premultiplied = o.blendMode() == BlendMode::Multiply;
        uint64_t pixels = ownPictureRevision(o);
        bool same = e.contentValid && e.contentRevision == o.revision() && e.contentPixels == pixels &&
                    e.contentLinear == lin;
        // The size depends only on what the key covers, so it is measured again just when the key
        // has changed.
        if (!same) {
            Rect full = Rasterizer::deviceRect(lin, o.contentBounds());
            e.contentHuge = full.width > kMaxGroupSide || full.height > kMaxGroupSide;
        }
        std::optional<Rect> limit;
        if (e.contentHuge) limit = screenLimit(g);
        bool screen = o.blendMode() == BlendMode::Screen;
        // Even with the same key a new raster is needed when the cut area has moved on a step, or
        // when the blend mode now wants another form of the pixels.
        if (!same || e.contentLimit != limit || e.content.premultiplied != premultiplied ||
            screen != (e.content.pixels != nullptr)) {
            Rasterizer::Raster r = Rasterizer::content(o, lin, limit);
            e.contentLimit = limit;
            ++stats.rasterizations;
            // Says that the key describes the last attempt, not that a texture exists: an empty
            // raster or a failed texture leaves none, and drawTexture() then draws nothing.
            e.contentValid = true;
            e.contentRevision = o.revision();
            e.contentPixels = pixels;
            e.contentLinear = lin;
            if (r) {
                if (!makeTexture(e.content, r, premultiplied, screen)) e.content.reset();
            } else {
                e.content.reset();
            }
        }
        drawTexture(e.content, g, alpha, o.blendMode());
    }

    // The screen with a margin, in the raster space of an object drawn through g, in
    // steps so that a slow drag does not redraw every frame.
    Rect screenLimit(const Matrix& g) const {
        // With tx = -1000 and a screen 800 wide, the visible span is 1000 to 1800. The start is
        // floor(744 / 256) * 256 = 512 and the width 1568, so 512 to 2080 is kept. At least 256
        // pixels remain on either side, and the result changes only once per 256 pixels of
        // movement.
        double m = 256;
        return {std::floor((-g.tx - m) / m) * m, std::floor((-g.ty - m) / m) * m, outW + 3 * m, outH + 3 * m};
    }

    // Whether a raster's place around an object's origin, drawn through g, meets the
    // screen or its margin.
    bool onScreen(const SDL_Rect& place, const Matrix& g) const {
        // Rounds the origin exactly as drawTexture() does, so the test concerns the pixels that
        // would be drawn. A screen 800 wide counts from -128 to 928.
        const SDL_Rect at{int(std::lround(g.tx)) + place.x, int(std::lround(g.ty)) + place.y, place.w, place.h};
        const SDL_Rect near{-kCullMargin, -kCullMargin, outW + 2 * kCullMargin, outH + 2 * kCullMargin};
        return SDL_HasIntersection(&at, &near);
    }

    // The cache entry of an object as it stands, without marking it used.
    Entry* peekEntry(const DisplayObject& o) {
        auto it = cache.find(&o);
        if (it == cache.end() || !it->second) return nullptr;
        // An entry left behind by a freed object at this address must not answer for the new one.
        auto owner = it->second->owner.lock();
        return owner.get() == static_cast<const EventDispatcher*>(&o) ? it->second.get() : nullptr;
    }

    // Draws an object and everything inside it as one flattened texture, so filters, blend mode
    // and alpha act on the whole. It goes from cheapest to dearest: skip an unchanged group off
    // the screen, note just the place of a changed one there, reuse the texture, and rasterize
    // last.
    void drawGroup(const DisplayObject& o, const Matrix& g, double alpha) {
        Matrix lin = linearPart(g);
        uint64_t filters = filterRevision(o);
        uint64_t pixels = subtreePictureRevision(o);
        // The position is left out of the comparison, so a group that only moves still counts as
        // unchanged.
        auto unchanged = [&](const Entry& e) {
            return e.groupRevision == o.treeRevision() && e.groupFilters == filters && e.groupPixels == pixels &&
                   e.groupLinear == lin;
        };
        auto stamp = [&](Entry& e) {
            e.groupRevision = o.treeRevision();
            e.groupFilters = filters;
            e.groupPixels = pixels;
            e.groupLinear = lin;
        };
        // Leaves through peekEntry() without touching lastUsed, so the texture of a group out of
        // sight ages until evict() frees it. Huge groups are excluded because their raster is cut
        // to the screen and its place says nothing about the rest of the subtree.
        if (Entry* seen = peekEntry(o);
            seen && seen->groupPlaced && !seen->groupHuge && unchanged(*seen) && !onScreen(seen->groupPlace, g))
            return;
        Entry& e = entryFor(o);
        // The key can match while there is no texture, for a group noted off the screen or
        // evicted. groupValid is false then, which forces the raster once it comes into view.
        bool same = e.groupValid && unchanged(e);
        // Only a subtree far larger than the screen is cut to what can be seen.
        if (!same) {
            Rect full = Rasterizer::deviceBounds(o, lin);
            e.groupHuge = full.width > kMaxGroupSide || full.height > kMaxGroupSide;
            // A group first met (or changed) off the screen is not rasterized: only its
            // place is kept, with a pixel to spare, until it scrolls into view.
            const SDL_Rect place{int(std::floor(full.x)) - 2, int(std::floor(full.y)) - 2,
                                 int(std::ceil(full.width)) + 4, int(std::ceil(full.height)) + 4};
            if (!e.groupHuge && !onScreen(place, g)) {
                e.group.reset();
                e.groupValid = false;
                // The key is stored although nothing was rasterized, so that the next frame can
                // already leave by the early return above.
                stamp(e);
                e.groupPlaced = true;
                e.groupPlace = place;
                return;
            }
        }
        std::optional<Rect> limit;
        if (e.groupHuge) limit = screenLimit(g);
        bool premultiplied = o.blendMode() == BlendMode::Multiply;
        bool screen = o.blendMode() == BlendMode::Screen;
        if (!same || e.groupLimit != limit || e.group.premultiplied != premultiplied ||
            screen != (e.group.pixels != nullptr)) {
            Rasterizer::Raster r = Rasterizer::subtree(o, lin, limit);
            ++stats.rasterizations;
            e.groupValid = true;
            stamp(e);
            e.groupLimit = limit;
            if (r) {
                if (!makeTexture(e.group, r, premultiplied, screen)) e.group.reset();
            } else {
                e.group.reset();
            }
            // The real raster's rectangle replaces the estimate. Without a texture the group is
            // not marked as placed, and evict() may drop its entry entirely.
            e.groupPlaced = e.group.texture != nullptr;
            e.groupPlace = {e.group.x, e.group.y, e.group.w, e.group.h};
        }
        drawTexture(e.group, g, alpha, o.blendMode());
    }

    // Narrows the clip to a device rectangle, cut by the enclosing clip or else the screen. False
    // means that nothing remains visible and nothing was pushed, so the caller must not call
    // popClip().
    bool pushClip(const Rect& deviceRect) {
        Rect r = deviceRect;
        if (!clips.empty()) {
            const SDL_Rect& c = clips.back();
            r = r.intersected({double(c.x), double(c.y), double(c.w), double(c.h)});
        } else {
            r = r.intersected({0, 0, double(outW), double(outH)});
        }
        if (r.empty()) return false;
        // Rounds the edges and not the width, so neighbouring clips meet without a gap or overlap.
        // From 10.4 to 20.6 becomes 10 to 21, 11 wide; a sliver from 10.1 to 10.4 becomes 0 wide
        // and is refused below.
        int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
        SDL_Rect sr{x0, y0, int(std::lround(r.right())) - x0, int(std::lround(r.bottom())) - y0};
        if (sr.w <= 0 || sr.h <= 0) return false;
        clips.push_back(sr);
        SDL_RenderSetClipRect(renderer, &clips.back());
        return true;
    }

    void popClip() {
        clips.pop_back();
        SDL_RenderSetClipRect(renderer, clips.empty() ? nullptr : &clips.back());
    }

    void drawNode(const DisplayObject& o, const Matrix& parent, double parentAlpha) {
        // A hidden or fully transparent object takes its whole subtree with it, before any cache
        // entry is touched.
        if (!o.visible() || o.alpha() <= 0) return;
        Matrix g = parent * o.matrix();
        double alpha = parentAlpha * o.alpha();
        auto* container = dynamic_cast<const DisplayObjectContainer*>(&o);
        bool hasChildren = container && container->numChildren() > 0;
        // Children under a blend mode must first be combined with each other and then blended once
        // as a whole. An object without children can blend its own texture directly in
        // drawContent().
        bool group = !o.filters().empty() || o.cacheAsBitmap() || o.blendMode() == BlendMode::Layer ||
                     (o.blendMode() != BlendMode::Normal && hasChildren);
        if (group) {
            drawGroup(o, g, alpha);
            return;
        }
        bool clipped = false;
        if (auto& clip = o.scrollRect()) {
            // The rectangle is in the object's own coordinates, hence the mapping through g. When
            // nothing of it is visible the children are skipped as well.
            if (!pushClip(g.apply(*clip))) return;
            clipped = true;
        }
        // A straight hairline has no width or no height, and is still drawn.
        if (Rect b = o.contentBounds(); b.width > 0 || b.height > 0) drawContent(o, g, alpha);
        // Children come after the object's own content and in index order, so later ones lie on
        // top; a stage's overlays follow above them all.
        if (container)
            for (auto& child : container->children())
                if (child) drawNode(*child, g, alpha);
        if (auto* stage = dynamic_cast<const Stage*>(&o))
            for (auto& overlay : stage->overlays())
                if (overlay) drawNode(*overlay, g, alpha);
        // Once a clip has been pushed, control has to reach this point, or the clip would go on
        // cutting the objects drawn later.
        if (clipped) popClip();
    }

    // Frees textures whose object is gone or which were not drawn for more than kKeepUnusedFrames
    // frames, then refreshes the totals. It runs after the frame, when no reference into the
    // caches is in use any more.
    void evict() {
        uint64_t now = stats.frames;
        size_t freedPixels = 0;
        for (auto it = cache.begin(); it != cache.end();) {
            Entry& e = *it->second;
            const bool gone = e.owner.expired();
            if (gone || now - e.lastUsed > kKeepUnusedFrames) {
                // Counted before the release, since reset() zeroes the sizes. An entry kept only
                // for its place therefore adds nothing in later frames.
                freedPixels += size_t(e.content.w) * e.content.h + size_t(e.group.w) * e.group.h;
                // An object still alive keeps the place of its group for the culling.
                if (gone || !e.groupPlaced) {
                    it = cache.erase(it);
                    continue;
                }
                e.content.reset();
                e.group.reset();
                e.contentValid = e.groupValid = false;
            }
            ++it;
        }
        for (auto it = pictures.begin(); it != pictures.end();) {
            if (it->second->data.expired() || now - it->second->lastUsed > kKeepUnusedFrames) {
                freedPixels += size_t(it->second->w) * it->second->h;
                it = pictures.erase(it);
            } else {
                ++it;
            }
        }
        size_t pixels = 0, textures = pictures.size();
        for (auto& [object, e] : cache) {
            pixels += size_t(e->content.w) * e->content.h + size_t(e->group.w) * e->group.h;
            textures += (e->content.texture != nullptr) + (e->group.texture != nullptr);
        }
        for (auto& [data, p] : pictures) pixels += size_t(p->w) * p->h;
        stats.cachedTextures = textures;
        // Four bytes per pixel, so a 512x256 texture counts as 524288. The cairo pixels kept for
        // screen blending are not included.
        stats.cachedBytes = pixels * 4;
        // The textures of a closed screen go back to the system, not only to the heap:
        // the allocator keeps freed blocks otherwise and the game never shrinks.
        if (freedPixels >= kTrimPixels) ::malloc_trim(0);
    }

    void drawFrame(const DisplayObject& root, uint32_t background) {
        // Asked anew for each frame, because the window may have changed size; culling and
        // clipping both depend on it.
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        SDL_RenderSetClipRect(renderer, nullptr);
        clips.clear();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        // The background is read as 0xRRGGBB: 0x336699 gives 0x33, 0x66 and 0x99. A higher byte is
        // ignored and the frame is cleared opaque.
        SDL_SetRenderDrawColor(renderer, Uint8(background >> 16), Uint8(background >> 8), Uint8(background),
                               255);
        SDL_RenderClear(renderer);
        // Counts per frame, unlike rasterizations and uploads, which keep adding up.
        stats.texturesDrawn = 0;
        // The root is drawn at its own transform like any other object.
        drawNode(root, Matrix{}, 1.0);
        SDL_RenderSetClipRect(renderer, nullptr);
    }

    // Replaces the memory surface and the software renderer drawing on it. Textures of the old
    // renderer must have been dropped by then. Sizes below 1 become 1. On false there is no usable
    // renderer, and both callers throw.
    bool createHeadlessTarget(int w, int h) {
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (surface) SDL_FreeSurface(surface);
        surface =
            SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return false;
        renderer = SDL_CreateSoftwareRenderer(surface);
        return renderer != nullptr;
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because deleting impl_ needs the complete Impl type.
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::createWindow(const std::string& title, int width, int height,
                                                 bool fullscreen) {
    auto impl = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, width), std::max(1, height), flags);
    // On a throw the local impl is destroyed and closes whatever was already opened.
    if (!impl->window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
    if (!impl->renderer) {
        Log::warning("Renderer: no accelerated renderer ({}), using the software one", SDL_GetError());
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl->renderer) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    // A picture larger than one texture could never be shown: refuse it at loading.
    SDL_RendererInfo info{};
    // A renderer that reports 0 leaves the limit alone, as limitSize() only takes values above 0.
    // The limit is shared by all loads in the program.
    if (SDL_GetRendererInfo(impl->renderer, &info) == 0) ImageLoader::limitSize(info.max_texture_width, info.max_texture_height);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::createHeadless(int width, int height) {
    auto impl = std::make_unique<Impl>();
    impl->headless = true;
    if (!impl->createHeadlessTarget(width, height))
        throw std::runtime_error(std::string("cannot create the headless renderer: ") + SDL_GetError());
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::render(const DisplayObject& root, uint32_t background) {
    // Counted before drawing, so whatever this frame touches carries the number that evict()
    // compares with.
    ++impl_->stats.frames;
    impl_->lastRoot = root.weak_from_this();
    impl_->lastBackground = background;
    impl_->drawFrame(root, background);
    // Headless frames are not shown, but SDL batches drawing until a flush.
    if (impl_->headless)
        SDL_RenderFlush(impl_->renderer);
    else
        SDL_RenderPresent(impl_->renderer);
    impl_->evict();
}

bool Renderer::screenshot(const std::string& path) {
    // A window's shown buffer cannot be read back: draw the last frame again.
    if (!impl_->headless) {
        // If the last tree is already gone nothing is redrawn, and the read below takes whatever
        // the buffer holds. A redraw is not presented, but it does count in the statistics and in
        // an active recording.
        auto root = impl_->lastRoot.lock();
        if (auto* object = dynamic_cast<const DisplayObject*>(root.get()))
            impl_->drawFrame(*object, impl_->lastBackground);
    }
    int w = width(), h = height();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        Log::error("Screenshot {}: {}", path, SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                   shot->pitch) == 0;
    if (ok) {
        // Frames are opaque; keep the PNG so.
        auto* px = static_cast<uint32_t*>(shot->pixels);
        // Rows are addressed through the pitch, which may be wider than w pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[size_t(y) * (shot->pitch / 4) + x] |= 0xFF000000u;
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    if (!ok) Log::error("Screenshot {}: {}", path, SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

// Asks SDL on each call, so it follows a resize at once, whereas outW still holds the size of the
// last frame drawn.
int Renderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}

int Renderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

// A headless renderer is rebuilt with a blank surface, so the previous frame is gone until the
// next render(). A window only changes its size and keeps its textures; in fullscreen the request
// is ignored.
void Renderer::resize(int width, int height) {
    if (impl_->headless) {
        // Textures belong to the renderer that is replaced.
        impl_->cache.clear();
        impl_->pictures.clear();
        if (!impl_->createHeadlessTarget(width, height))
            throw std::runtime_error(std::string("cannot resize the headless renderer: ") + SDL_GetError());
        return;
    }
    if (!(SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowSize(impl_->window, width, height);
}

bool Renderer::headless() const {
    return impl_->headless;
}
SDL_Window* Renderer::window() const {
    // Null for a headless renderer, which has no window.
    return impl_->window;
}
SDL_Renderer* Renderer::sdlRenderer() const {
    return impl_->renderer;
}
const Renderer::Stats& Renderer::stats() const {
    return impl_->stats;
}

// Starts recording into the given vector, or stops with null. Entries are appended and never
// cleared here, and the vector must stay alive until recording is stopped or redirected.
void Renderer::recordBlits(std::vector<Blit>* into) {
    impl_->recording = into;
}

// Frees every cached texture along with the remembered places of groups, so whatever is visible in
// the next frame is rasterized and uploaded again.
void Renderer::dropCache() {
    impl_->cache.clear();
    impl_->pictures.clear();
}

} // namespace vaelgrim
