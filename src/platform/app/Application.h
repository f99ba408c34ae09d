#pragma once

#include "platform/core/CommandLine.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Cursor;

namespace vaelgrim {

class DisplayDriver;
class Renderer;
class Stage;

// Owns SDL, the window (or the headless frame buffer), the stage and the frame loop.
// Each frame: SDL input becomes stage events, the frame clock moves on (real time in
// a window, exactly 1 / frameRate headless), main-thread tasks, tweens and
// ENTER_FRAME run, and the stage is drawn. Headless, picture loads started before a
// frame finish within it, which keeps scripted runs repeatable.
//
//   Application app(options);          // --headless / --window WxH / --script FILE
//   app.stage().addChild(root);
//   return app.run();                  // until exit (or the script's result)
class Application {
public:
    static constexpr int kHeadlessWidth = 1280;
    static constexpr int kHeadlessHeight = 720;

    // Throws std::runtime_error when SDL or the window cannot be set up.
    explicit Application(const CommandLine& options, const std::string& title = "Vaelgrim");
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    // Null when drawing could not be set up headless.
    Renderer* renderer() const { return renderer_.get(); }
    bool headless() const { return headless_; }
    const CommandLine& options() const { return options_; }

    // Runs until the stage asks to exit or the window is closed; with a script
    // (--script) runs the script instead. Returns the exit status.
    int run();
    // One frame.
    void step();
    void runFrames(int n);
    // Exits after the current frame with the status.
    void quit(int code = 0);
    bool exitRequested() const;

    // Draws the current frame and writes it as PNG; false with a log line on failure.
    bool screenshot(const std::string& path);
    // Headless frames are drawn only for screenshots unless this is on.
    void setRenderEveryFrame(bool on) { renderEveryFrame_ = on; }
    void setBackgroundColor(std::uint32_t rgb) { background_ = rgb; }

    // The test harness over this application's stage and frames.
    DisplayDriver& driver();

private:
    void pollEvents();
    void syncTextInput();
    void syncCursor();
    void render();

    CommandLine options_;
    bool headless_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DisplayDriver> driver_;
    bool renderEveryFrame_ = false;
    std::uint32_t background_ = 0x000000;
    bool textInputOn_ = false;
    bool handCursor_ = false;
    SDL_Cursor* arrowCursor_ = nullptr;
    SDL_Cursor* handCursorObj_ = nullptr;
    std::uint64_t lastTicks_ = 0;
    bool closed_ = false;
};

} // namespace vaelgrim
