/*
 * Shows decoded pictures at their times on the frame clock. play() opens the decoder, announces
 * the metadata and hooks step() to ENTER_FRAME; step() pulls pictures until one lies in the
 * future, draws the due ones into the child bitmap and reports completion. stop() is the common
 * reset, used by play() and failPlayback() too, and raises session_ so that play() notices a
 * listener that intervened. Listeners run inside these calls and may stop, restart or release the
 * player.
 */
#include "platform/app/VideoPlayer.h"

#include "platform/app/VideoEvent.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

// Frame clock steps add up with rounding errors; a picture this close to due is due.
constexpr double kTimeSlack = 1e-3;
// Largest picture side kept in memory, in pixels.
constexpr int kMaxSide = 4096;

// Rounds to whole pixels within 1 to 4096: 320.4 gives 320, 0 gives 1 and 9000 gives 4096.
int pixels(double size) { return std::clamp(int(std::lround(size)), 1, kMaxSide); }

} // namespace

VideoPlayer::VideoPlayer(double width, double height)
    : areaWidth_(std::max(0.0, width)), areaHeight_(std::max(0.0, height)) {
    bitmap_ = std::make_shared<Bitmap>(nullptr, true);
    bitmap_->setName("picture");
    addChild(bitmap_);
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setArea(double width, double height) {
    areaWidth_ = std::max(0.0, width);
    areaHeight_ = std::max(0.0, height);
    // Only the scale changes here; the bitmap gets its new pixel size with the next picture drawn.
    fitPicture();
}

std::shared_ptr<BitmapData> VideoPlayer::picture() const { return bitmap_->bitmapData(); }

bool VideoPlayer::play(const std::string& path) {
    stop();
    error_.clear();
    duration_ = 0;
    videoWidth_ = videoHeight_ = 0;
    if (!decoder_.open(path)) {
        failPlayback(decoder_.error());
        return false;
    }
    duration_ = decoder_.duration();
    videoWidth_ = decoder_.width();
    videoHeight_ = decoder_.height();
    playing_ = true;
    ended_ = false;
    pending_ = false;
    shownTime_ = 0;
    startClock_ = FrameClock::instance().now();
    // Holds the player alive should a listener release its last owner; it is null when no
    // shared_ptr owns the player.
    auto keep = weak_from_this().lock();
    VideoEvent meta(VideoEvent::METADATA);
    meta.duration = duration_;
    meta.videoWidth = videoWidth_;
    meta.videoHeight = videoHeight_;
    // Read after the stop() above, so a difference later means that a listener called stop() or
    // play().
    uint64_t session = session_;
    dispatchEvent(meta);
    // A listener may have stopped or restarted playback.
    if (session != session_) return error_.empty();
    frameListener_ = addEventListener(Event::ENTER_FRAME, [this](Event&) { step(); });
    // Called directly so that the first picture does not wait for the next frame tick.
    step();
    return error_.empty();
}

void VideoPlayer::stop() {
    ++session_;
    playing_ = false;
    pending_ = false;
    ended_ = false;
    frameListener_.cancel();
    decoder_.close();
    bitmap_->setBitmapData(nullptr);
    shownTime_ = 0;
}

void VideoPlayer::step() {
    if (!playing_) return;
    auto keep = weak_from_this().lock();  // listeners below may drop the last owner
    double t = FrameClock::instance().now() - startClock_;
    // Catches up with the clock: at t = 0.1, pictures at 0, 0.04 and 0.08 are drawn in turn and
    // the one at 0.12 stays pending.
    while (!ended_) {
        if (!pending_) {
            VideoDecoder::Result r = decoder_.next();
            if (r == VideoDecoder::Result::Failed) {
                failPlayback(decoder_.error());
                return;
            }
            if (r == VideoDecoder::Result::End) {
                ended_ = true;
                // The last picture keeps its interval: shown at 9.96 with 0.04 per picture,
                // playback ends at 10. A video without pictures ends at once.
                endTime_ = bitmap_->bitmapData() ? shownTime_ + decoder_.frameInterval() : 0;
                decoder_.close();
                break;
            }
            pending_ = true;
        }
        if (decoder_.frameTime() > t + kTimeSlack) break;
        pending_ = false;
        shownTime_ = std::max(0.0, decoder_.frameTime());
        // Every due picture is drawn: the decoder keeps only the latest one.
        if (!showDecodedPicture()) {
            failPlayback(decoder_.error());
            return;
        }
    }
    if (ended_ && t + kTimeSlack >= endTime_) {
        // Playback is wound up before the event, so a listener can call play() and its new state
        // is not overwritten.
        playing_ = false;
        frameListener_.cancel();
        VideoEvent done(VideoEvent::COMPLETE);
        done.duration = duration_;
        done.videoWidth = videoWidth_;
        done.videoHeight = videoHeight_;
        dispatchEvent(done);
    }
}

bool VideoPlayer::showDecodedPicture() {
    int w = pixels(areaWidth_), h = pixels(areaHeight_);
    auto data = bitmap_->bitmapData();
    // Buffers are reused while the area keeps its pixel size.
    if (!data || data->width() != w || data->height() != h) data = BitmapData::create(w, h, 0xFF000000);
    cairo_surface_t* surface = data->surface();
    // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards.
    cairo_surface_flush(surface);
    if (!decoder_.convert(cairo_image_surface_get_data(surface), w, h, cairo_image_surface_get_stride(surface)))
        return false;
    cairo_surface_mark_dirty(surface);
    data->markChanged();
    if (bitmap_->bitmapData() != data) bitmap_->setBitmapData(data);
    else bitmap_->invalidate();  // cached ancestors must draw the new picture
    fitPicture();
    return true;
}

void VideoPlayer::fitPicture() {
    auto& data = bitmap_->bitmapData();
    if (!data) return;
    // Makes up for rounding and the side limit: an area 8192 wide holds a 4096 pixel picture at
    // scale 2.
    bitmap_->setScaleX(areaWidth_ / data->width());
    bitmap_->setScaleY(areaHeight_ / data->height());
}

void VideoPlayer::failPlayback(const std::string& message) {
    // Comes first, so listeners find the area empty. The message may refer to the decoder's error
    // text, which closing leaves intact.
    stop();
    error_ = message.empty() ? "the video cannot be played" : message;
    Log::error("Video: {}", error_);
    auto keep = weak_from_this().lock();
    VideoEvent e(VideoEvent::ERROR);
    e.message = error_;
    dispatchEvent(e);
}

} // namespace vaelgrim
