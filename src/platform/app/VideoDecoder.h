#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vaelgrim {

// Reads the pictures of a video file's first video stream in order with FFmpeg
// (any container and codec the linked libraries know, MP4 with H.264 or MPEG-4 among
// them). Sound is not decoded. All calls belong to one thread.
class VideoDecoder {
public:
    enum class Result { Frame, End, Failed };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file and its video decoder; false with error() set when it cannot be played.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    const std::string& error() const { return error_; }

    // Picture size in pixels of the open stream.
    int width() const;
    int height() const;
    // Length in seconds as the file states it; 0 when it does not.
    double duration() const { return duration_; }
    // Seconds one picture is meant to stay (from the stream's frame rate, 1/30 when unknown).
    double frameInterval() const { return frameInterval_; }

    // Decodes the next picture. Frame: frameTime() is its time in seconds since the
    // first picture. End: no more pictures. Failed: the file is unreadable from here on
    // (error() says why).
    Result next();
    double frameTime() const { return frameTime_; }

    // Scales the last decoded picture to width x height into 32-bit pixels in the native
    // byte order of 0xAARRGGBB (cairo's ARGB32), fully opaque.
    bool convert(uint8_t* pixels, int width, int height, int stride);

private:
    struct Impl;
    bool fail(const std::string& what, int code);

    std::unique_ptr<Impl> impl_;
    std::string error_;
    double duration_ = 0;
    double frameInterval_ = 1.0 / 30;
    double frameTime_ = 0;
};

} // namespace vaelgrim
