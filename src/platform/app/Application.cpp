/*
 * Starts SDL, creates the stage and its renderer, and turns SDL events into stage input once per
 * frame. The constructor picks a headless or a windowed set-up, and step() then runs one frame the
 * same way for both, apart from how time is measured and whether it is drawn. run() repeats step()
 * itself or hands control to a script, which reaches the same step() through the driver's hooks.
 * An exit is a request that the loops test between frames, so a frame that has begun is finished.
 */
#include "platform/app/Application.h"

#include "platform/app/DisplayDriver.h"
#include "platform/app/ImageLoader.h"
#include "platform/app/Renderer.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/display/FontLibrary.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace vaelgrim {

namespace {

// SDL key to the classic key codes the display layer uses.
std::uint32_t keyCodeOf(SDL_Keycode k) {
    // SDL names letter keys by their lower-case codes, while the stage gets upper-case ones:
    // SDLK_c becomes 'A' + 2 = 67. Function keys count from 112, so F5 is 116. A key without a
    // mapping ends as 0.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<std::uint32_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<std::uint32_t>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<std::uint32_t>(112 + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE: return KeyboardEvent::ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyboardEvent::ENTER;
    case SDLK_BACKSPACE: return KeyboardEvent::BACKSPACE;
    case SDLK_TAB: return KeyboardEvent::TAB;
    case SDLK_SPACE: return KeyboardEvent::SPACE;
    case SDLK_DELETE: return KeyboardEvent::DELETE;
    case SDLK_LEFT: return KeyboardEvent::LEFT;
    case SDLK_RIGHT: return KeyboardEvent::RIGHT;
    case SDLK_UP: return KeyboardEvent::UP;
    case SDLK_DOWN: return KeyboardEvent::DOWN;
    case SDLK_HOME: return KeyboardEvent::HOME;
    case SDLK_END: return KeyboardEvent::END;
    case SDLK_PAGEUP: return KeyboardEvent::PAGE_UP;
    case SDLK_PAGEDOWN: return KeyboardEvent::PAGE_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KeyboardEvent::SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return KeyboardEvent::CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return KeyboardEvent::ALTERNATE;
    default: return 0;
    }
}

// The character for a key, or 0 if it has none. SDL key codes ignore shift, so a shifted letter
// still gives its lower-case character here; typed text arrives separately through SDL_TEXTINPUT.
std::uint32_t charCodeOf(SDL_Keycode k) {
    // The keypad's Enter has an SDL code outside ASCII, so both keys are mapped to 13 by hand.
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return 13;
    if (k == SDLK_BACKSPACE || k == SDLK_TAB || k == SDLK_ESCAPE) return static_cast<std::uint32_t>(k);
    if (k >= 32 && k < 127) return static_cast<std::uint32_t>(k);
    return 0;
}

} // namespace

Application::Application(const CommandLine& options, const std::string& title)
    : options_(options), headless_(options.headless) {
    // The hint has to be set before SDL_Init, which chooses the video driver.
    if (headless_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());
    SDL_StopTextInput(); // on until an input field takes the focus
    // Bundled fonts before any text is laid out.
    if (!options.dataDir.empty() && !FontLibrary::initialize(options.dataDir + "/fonts"))
        Log::warning("Fonts under {}/fonts could not be registered", options.dataDir);

    if (headless_) {
        int w = options.windowed ? options.windowWidth : kHeadlessWidth;
        int h = options.windowed ? options.windowHeight : kHeadlessHeight;
        stage_ = std::make_shared<Stage>(w, h);
        stage_->setScreenResolution(w, h);
        try {
            // A failure leaves renderer_ null and the stage still runs; render() then does nothing
            // and screenshot() returns false.
            renderer_ = Renderer::createHeadless(w, h);
        } catch (const std::exception& e) {
            Log::warning("Headless drawing unavailable, running without it: {}", e.what());
        }
    } else {
        SDL_DisplayMode desktop{};
        // These sizes stay in use if the desktop mode cannot be read.
        int screenW = 1280, screenH = 720;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) screenW = desktop.w, screenH = desktop.h;
        bool fullscreen = !options.windowed;
        int w = fullscreen ? screenW : options.windowWidth;
        int h = fullscreen ? screenH : options.windowHeight;
        try {
            renderer_ = Renderer::createWindow(title, w, h, fullscreen);
        } catch (...) {
            // The destructor does not run when the constructor throws, so SDL is shut down here.
            SDL_Quit();
            throw;
        }
        // Takes the renderer's size, not the requested one; pollEvents() scales the pointer to
        // match it.
        stage_ = std::make_shared<Stage>(renderer_->width(), renderer_->height());
        stage_->setScreenResolution(screenW, screenH);
        stage_->setDisplayState(fullscreen ? Stage::DisplayState::FullScreenInteractive : Stage::DisplayState::Normal);
        SDL_DisableScreenSaver(); // keep the display awake
        arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        handCursorObj_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    }
    // The hooks capture this, so the driver must not outlive the application.
    driver_ = std::make_unique<DisplayDriver>(stage_, DisplayDriver::Hooks{
                                                          [this] { step(); },
                                                          [this](const std::string& path) { return screenshot(path); },
                                                          [this] { return exitRequested(); },
                                                      });
    // Read last, so that set-up time does not count towards the first frame.
    lastTicks_ = SDL_GetPerformanceCounter();
}

Application::~Application() {
    // A decoder still working would hand its result to the main-thread queue while
    // the program's statics are being torn down.
    ImageLoader::waitIdle();
    // The driver goes first because it shares the stage and its hooks point back here. The
    // renderer and the cursors must be released while SDL is still running.
    driver_.reset();
    stage_.reset();
    renderer_.reset();
    if (arrowCursor_) SDL_FreeCursor(arrowCursor_);
    if (handCursorObj_) SDL_FreeCursor(handCursorObj_);
    SDL_Quit();
}

DisplayDriver& Application::driver() { return *driver_; }

void Application::quit(int code) { stage_->requestExit(code); }

// Closing the window sets closed_, while quit() and the program's own requests go through the
// stage.
bool Application::exitRequested() const { return closed_ || stage_->exitRequested(); }

int Application::run() {
    if (!options_.script.empty()) {
        // The runner gets two tests: an exit for whatever reason, and a closed window alone.
        ScriptRunner runner(*driver_, [this] { return exitRequested(); }, [this] { return closed_; });
        ScriptRunner::Result r = runner.runFile(options_.script);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "%s\n", r.message.c_str());
            Log::trace("{}", r.message);
        }
        return r.exitCode;
    }
    while (!exitRequested()) step();
    return stage_->exitCode();
}

void Application::runFrames(int n) {
    for (int i = 0; i < n && !exitRequested(); ++i) step();
}

void Application::step() {
    double dt;
    if (headless_) {
        // A fixed step, whatever the real time: at 50 frames a second each frame advances 0.02 s.
        dt = 1.0 / stage_->frameRate();
        // Background decoding takes no frame time headless: what was started before
        // this frame is handed back in it, so a script sees the same frames every run.
        ImageLoader::waitIdle();
    } else {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const double period = 1.0 / stage_->frameRate();
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastTicks_) / freq;
        // Sleeps for the rest of the frame. At 50 frames a second the period is 20 ms, so after
        // 12.5 ms of work the delay is 7 ms, the fraction being cut off. A late frame does not
        // sleep.
        if (elapsed < period) SDL_Delay(static_cast<Uint32>((period - elapsed) * 1000));
        // Read again so that dt includes the sleep.
        std::uint64_t now = SDL_GetPerformanceCounter();
        // A long stall (a big synchronous load) must not make every tween jump to its end.
        dt = std::min(static_cast<double>(now - lastTicks_) / freq, 0.25);
        // Time above the cap is dropped and not caught up later: a stall of 3 s advances the clock
        // by 0.25 s.
        lastTicks_ = now;
    }
    // Input comes first so that this frame already reacts to it. Text input and cursor follow the
    // frame, since it may have changed the focus or what lies under the pointer.
    pollEvents();
    stage_->advanceFrame(dt);
    syncTextInput();
    syncCursor();
    if (!headless_ || renderEveryFrame_) render();
}

void Application::pollEvents() {
    double scaleX = 1, scaleY = 1;
    if (!headless_ && renderer_ && renderer_->window()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(renderer_->window(), &ww, &wh);
        // Mouse positions come in window units and the stage works in renderer pixels. A window
        // 1280 wide drawn at 2560 gives a scale of 2, so x = 100 becomes 200. A window without a
        // size keeps the scale at 1.
        if (ww > 0 && wh > 0) scaleX = double(renderer_->width()) / ww, scaleY = double(renderer_->height()) / wh;
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            // Just noted here: the remaining events and the current frame are still handled.
            closed_ = true;
            break;
        case SDL_MOUSEMOTION:
            stage_->pointerMove(ev.motion.x * scaleX, ev.motion.y * scaleY);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT) stage_->pointerDown(ev.button.x * scaleX, ev.button.y * scaleY);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT) stage_->pointerUp(ev.button.x * scaleX, ev.button.y * scaleY);
            break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign, so it is turned back. The stage's last
            // pointer position says where the wheel was used.
            int dy = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            Point p = stage_->pointer();
            stage_->pointerWheel(p.x, p.y, dy);
            break;
        }
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_LEAVE) stage_->pointerLeave();
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_)
                stage_->setStageSize(renderer_->width(), renderer_->height());
            break;
        case SDL_KEYDOWN: {
            std::uint16_t mod = ev.key.keysym.mod;
            // Each KMOD mask covers the left and the right key, so either one counts.
            stage_->keyDown(keyCodeOf(ev.key.keysym.sym), charCodeOf(ev.key.keysym.sym), mod & KMOD_SHIFT,
                            mod & KMOD_CTRL, mod & KMOD_ALT);
            break;
        }
        case SDL_KEYUP: {
            std::uint16_t mod = ev.key.keysym.mod;
            stage_->keyUp(keyCodeOf(ev.key.keysym.sym), charCodeOf(ev.key.keysym.sym), mod & KMOD_SHIFT,
                          mod & KMOD_CTRL, mod & KMOD_ALT);
            break;
        }
        case SDL_TEXTINPUT:
            stage_->textInput(ev.text.text);
            break;
        default:
            break;
        }
    }
}

void Application::syncTextInput() {
    bool want = stage_->wantsTextInput();
    // SDL is called just when the wish changes. The flag starts false, which matches the
    // SDL_StopTextInput() in the constructor.
    if (want == textInputOn_) return;
    textInputOn_ = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Application::syncCursor() {
    // Headless runs create no cursors, and if either one could not be made the system's cursor is
    // left alone.
    if (headless_ || !arrowCursor_ || !handCursorObj_) return;
    bool hand = stage_->wantsHandCursor();
    if (hand == handCursor_) return;
    handCursor_ = hand;
    SDL_SetCursor(hand ? handCursorObj_ : arrowCursor_);
}

void Application::render() {
    if (renderer_) renderer_->render(*stage_, background_);
}

bool Application::screenshot(const std::string& path) {
    if (!renderer_) {
        Log::trace("screenshot {}: no renderer", path);
        return false;
    }
    // Drawn afresh, because a headless frame may not have been drawn at all.
    render();
    return renderer_->screenshot(path);
}

} // namespace vaelgrim
