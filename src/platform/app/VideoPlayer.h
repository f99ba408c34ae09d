#pragma once

#include "platform/app/VideoDecoder.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/ListenerHandle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vaelgrim {

class Bitmap;
class BitmapData;

// Plays a video file's pictures in a rectangle of its own coordinates (0, 0, width,
// height), stretched to fill it. Pictures follow the frame clock, so playback runs at
// the same pace in a window and headless. Events (VideoEvent, on the player):
// METADATA and ERROR are sent from inside play(), COMPLETE once the last picture has
// had its time; after an ERROR the area is empty. The picture is a child Bitmap, drawn by the renderer like any other.
class VideoPlayer : public DisplayObjectContainer {
public:
    explicit VideoPlayer(double width = 320, double height = 240);
    ~VideoPlayer() override;

    std::string className() const override { return "VideoPlayer"; }

    double areaWidth() const { return areaWidth_; }
    double areaHeight() const { return areaHeight_; }
    void setArea(double width, double height);

    // Stops what is playing and starts the file from its beginning; its first picture
    // is shown at once. False (with error() and an ERROR event) when it cannot be played;
    // the area is then empty.
    bool play(const std::string& path);
    // Ends playback, closes the file and clears the picture. No event is sent.
    void stop();

    bool playing() const { return playing_; }
    // Seconds into the video of the picture shown.
    double time() const { return shownTime_; }
    // From the file's metadata; 0 when it states none or nothing was opened.
    double duration() const { return duration_; }
    int videoWidth() const { return videoWidth_; }
    int videoHeight() const { return videoHeight_; }
    // Why the last play() failed or playback broke off; empty otherwise.
    const std::string& error() const { return error_; }
    // The shown picture (null when none), at the area's size in pixels.
    std::shared_ptr<BitmapData> picture() const;

private:
    void step();
    bool showDecodedPicture();
    void fitPicture();
    void failPlayback(const std::string& message);

    std::shared_ptr<Bitmap> bitmap_;
    VideoDecoder decoder_;
    ListenerHandle frameListener_;
    double areaWidth_, areaHeight_;
    uint64_t session_ = 0;  // moves on with every stop, so a listener's restart is seen
    bool playing_ = false;
    bool pending_ = false;  // the decoder holds a picture not due yet
    bool ended_ = false;
    double startClock_ = 0;
    double shownTime_ = 0;
    double endTime_ = 0;
    double duration_ = 0;
    int videoWidth_ = 0, videoHeight_ = 0;
    std::string error_;
};

} // namespace vaelgrim
