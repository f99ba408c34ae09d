/*
 * Pulls decoded pictures one at a time out of a media file through FFmpeg and scales them into
 * memory the caller provides. open() builds demuxer, decoder, packet and frame inside an Impl; a
 * failing step goes through fail(), which throws the Impl away, so an Impl that outlives open() is
 * complete. next() alternates between asking the decoder for a picture and feeding it packets, and
 * leaves the result in the shared frame. convert() reads that same frame, so it has to run before
 * the following next().
 */
#include "platform/app/VideoDecoder.h"

#include "platform/core/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdarg>
#include <mutex>
#include <string_view>

namespace vaelgrim {

namespace {

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's own messages go to the debug log, warnings and worse only.
void logFromFfmpeg(void* context, int level, const char* format, va_list args) {
    // FFmpeg's levels grow with verbosity, so a larger number than AV_LOG_WARNING is a less
    // serious message.
    if (level > AV_LOG_WARNING) return;
    char text[1024];
    // Set anew for each message, so every logged line starts with FFmpeg's component prefix.
    int prefix = 1;
    av_log_format_line2(context, level, format, args, text, sizeof text, &prefix);
    std::string_view line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (!line.empty()) Log::trace("FFmpeg: {}", line);
}

// Broken packets in a row after which the stream counts as unreadable.
constexpr int kMaxBadPackets = 64;

} // namespace

// Owns the FFmpeg objects of one open file. The free functions below accept null pointers, so the
// destructor also serves an open() that stopped halfway.
struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    // Seconds per timestamp tick of the chosen stream, as a fraction.
    AVRational timeBase{1, 1};
    // Set once the decoder has been told that no more packets follow; nothing may be sent to it
    // after that.
    bool draining = false;
    bool haveFrame = false;
    bool haveOrigin = false;
    // Time of the first picture in seconds; frameTime() counts from here, as streams need not
    // start at 0.
    double origin = 0;
    // Stream time of the latest picture, from which a picture without a timestamp gets its own.
    double lastTime = 0;
    int badPackets = 0;
    // Why reading broke off, kept back until the decoder has handed out its remaining pictures.
    std::string readError;

    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Defined here because the unique_ptr needs the complete Impl to delete it.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

// A code of 0 means that FFmpeg gave no reason, and the text stands alone. References into the
// Impl are dead after this call.
bool VideoDecoder::fail(const std::string& what, int code) {
    error_ = code ? what + ": " + averror(code) : what;
    impl_.reset();
    return false;
}

bool VideoDecoder::open(const std::string& path) {
    static std::once_flag logging;
    // The log callback is global to the process, so it is installed once for all decoders.
    std::call_once(logging, [] { av_log_set_callback(logFromFfmpeg); });
    close();
    impl_ = std::make_unique<Impl>();
    Impl& d = *impl_;
    int rc = avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
    if (rc < 0) return fail("cannot open " + path, rc);
    rc = avformat_find_stream_info(d.format, nullptr);
    if (rc < 0) return fail("cannot read the streams of " + path, rc);
    const AVCodec* codec = nullptr;
    d.stream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (d.stream < 0 || !codec)
        return fail(d.stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for the video of " + path
                                                          : "no video stream in " + path,
                    0);
    AVStream* stream = d.format->streams[d.stream];
    d.codec = avcodec_alloc_context3(codec);
    if (!d.codec) return fail("out of memory", 0);
    rc = avcodec_parameters_to_context(d.codec, stream->codecpar);
    if (rc < 0) return fail("bad video parameters in " + path, rc);
    // Lets the decoder interpret packet timestamps in the stream's own unit.
    d.codec->pkt_timebase = stream->time_base;
    d.codec->thread_count = 0;  // as many as the machine has
    rc = avcodec_open2(d.codec, codec, nullptr);
    if (rc < 0) return fail("cannot start the " + std::string(codec->name) + " decoder for " + path, rc);
    if (d.codec->width <= 0 || d.codec->height <= 0) return fail("the video of " + path + " has no picture size", 0);
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.packet || !d.frame) return fail("out of memory", 0);
    d.timeBase = stream->time_base;

    duration_ = 0;
    // The container's length is in AV_TIME_BASE units (12500000 is 12.5 s); the stream's own
    // length, in stream ticks, is the second choice.
    if (d.format->duration != AV_NOPTS_VALUE && d.format->duration > 0)
        duration_ = double(d.format->duration) / AV_TIME_BASE;
    else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        duration_ = double(stream->duration) * av_q2d(stream->time_base);
    AVRational rate = av_guess_frame_rate(d.format, stream, nullptr);
    // The interval is the inverse of the rate: 25/1 becomes 1/25, or 0.04 s.
    frameInterval_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30;
    frameTime_ = 0;
    error_.clear();
    return true;
}

void VideoDecoder::close() { impl_.reset(); }

bool VideoDecoder::isOpen() const { return impl_ != nullptr; }

int VideoDecoder::width() const { return impl_ ? impl_->codec->width : 0; }
int VideoDecoder::height() const { return impl_ ? impl_->codec->height : 0; }

VideoDecoder::Result VideoDecoder::next() {
    if (!impl_) return Result::End;
    Impl& d = *impl_;
    for (;;) {
        // The decoder is asked first, since one packet may yield several pictures or none; EAGAIN
        // means it wants more input.
        int rc = avcodec_receive_frame(d.codec, d.frame);
        if (rc == 0) {
            d.haveFrame = true;
            int64_t ts = d.frame->best_effort_timestamp;
            // With a time base of 1/90000, timestamp 180000 is 2 s; if that is the first picture,
            // it becomes the origin and frameTime_ is 0.
            double t = ts != AV_NOPTS_VALUE ? double(ts) * av_q2d(d.timeBase) : d.lastTime + frameInterval_;
            if (!d.haveOrigin) {
                d.origin = t;
                d.haveOrigin = true;
            }
            d.lastTime = t;
            frameTime_ = t - d.origin;
            return Result::Frame;
        }
        // The drained decoder has given its last picture, so a read error kept back earlier is
        // reported now.
        if (rc == AVERROR_EOF) {
            if (d.readError.empty()) return Result::End;
            error_ = d.readError;
            return Result::Failed;
        }
        if (rc != AVERROR(EAGAIN)) {
            // A picture that did not decode; later ones usually do.
            if (++d.badPackets > kMaxBadPackets) {
                error_ = "the video stops decoding: " + averror(rc);
                return Result::Failed;
            }
            continue;
        }
        if (d.draining) return Result::End;

        rc = av_read_frame(d.format, d.packet);
        if (rc < 0) {
            if (rc != AVERROR_EOF) d.readError = "the video file cannot be read on: " + averror(rc);
            // Hand out the pictures still inside the decoder first.
            avcodec_send_packet(d.codec, nullptr);
            d.draining = true;
            continue;
        }
        // Packets of sound and other streams are released unread.
        if (d.packet->stream_index != d.stream) {
            av_packet_unref(d.packet);
            continue;
        }
        rc = avcodec_send_packet(d.codec, d.packet);
        // The decoder keeps its own reference to the data, so ours is released whether or not the
        // packet was accepted.
        av_packet_unref(d.packet);
        if (rc < 0 && rc != AVERROR(EAGAIN)) {
            // Logged for the first of a run only, to keep a damaged stretch from flooding the log.
            if (d.badPackets == 0) Log::warning("Video: a broken packet skipped ({})", averror(rc));
            if (++d.badPackets > kMaxBadPackets) {
                error_ = "the video stops decoding: " + averror(rc);
                return Result::Failed;
            }
        } else {
            d.badPackets = 0;
        }
    }
}

bool VideoDecoder::convert(uint8_t* pixels, int width, int height, int stride) {
    // Until next() has returned a picture, there is nothing to scale.
    if (!impl_ || !impl_->haveFrame || width <= 0 || height <= 0) return false;
    Impl& d = *impl_;
    AVFrame* f = d.frame;
    // Reuses the scaler while sizes and formats stay the same and replaces it when the stream or
    // the requested size changes.
    d.scaler = sws_getCachedContext(d.scaler, f->width, f->height, AVPixelFormat(f->format), width, height,
                                    AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!d.scaler) {
        error_ = "no conversion from the video's pixel format";
        return false;
    }
    // HD streams use the BT.709 colours, full-range ones the whole 0..255 scale.
    const int* matrix = sws_getCoefficients(f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
    int srcFull = f->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    // The output is full range; the last three values are neutral brightness, contrast and
    // saturation, where 1 << 16 is 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(d.scaler, matrix, srcFull, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    return sws_scale(d.scaler, f->data, f->linesize, 0, f->height, dst, dstStride) > 0;
}

} // namespace vaelgrim
