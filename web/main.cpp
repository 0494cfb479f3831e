// The web build's entry: what the page (web/site/orvanel.js) calls. The page
// owns the clock, the keys and the sound; this side draws the frames with the
// headless show (show/show.h) and renders the music with libopenmpt.
//
// Threaded build: a show thread of its own opens the show (its tracing
// threads start then, before the first frame) and draws frame after frame at
// the page's clock into the show's picture; each finished frame waits as RGBA
// bytes until the page presents it on the next animation frame, while the
// next one is being drawn. The main thread only copies pictures and sound:
// it never waits for the tracing threads. A music thread renders the whole
// track ahead into memory, so seeking is reading elsewhere.
// Single-threaded build: the page's animation frame draws the frame at once
// and the music is rendered in slices as the page needs it.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/datafolder.h"
#include "display/keycodes.h"
#include "display/viewport_sdl.h"
#include "output/benchmark.h"
#include "show/autosize.h"
#include "show/frame_times.h"
#include "show/music.h"
#include "show/show.h"
#include "show/show_table.h"
#include "web/web_platform.h"

#ifdef __EMSCRIPTEN_PTHREADS__
constexpr bool THREADED = true;
#else
constexpr bool THREADED = false;
#endif

namespace {

constexpr int STEREO = 2;
constexpr int BITS_PER_PIXEL = 32;
constexpr int MUSIC_SLICE_FRAMES = 4096;    // the music thread's step
constexpr double REFRESH_FPS_LIMIT = 60.0;  // Auto's targets are held to a display's usual rate
// The whole show's music and a little after the end, where it is silent.
constexpr int64_t TRACK_FRAMES = (static_cast<int64_t>(SHOW_END_MS) + 2000) * OfflineMusic::SAMPLE_RATE / 1000;

enum FrameState { FRAME_NONE = 0, FRAME_READY = 2 };
enum OpenState { SHOW_CLOSED = 0, SHOW_OPENING = 1, SHOW_OPEN = 2, SHOW_FAILED = -1 };

// Work for the show thread (threaded) or done at once (single-threaded).
class Worker {
public:
    void post(std::function<void()> job) {
        if (!THREADED) {
            job();
            return;
        }
        std::lock_guard<std::mutex> hold(lock);
        if (!thread.joinable()) thread = std::thread([this] { loop(); });
        jobs.push_back(std::move(job));
        wake.notify_one();
    }

private:
    void loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [this] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::thread thread;
};

// The page's clock as last told: show time shownMs at steady time atMs,
// running or held.
struct PageClock {
    std::mutex lock;
    double shownMs = 0.0;
    double atMs = 0.0;
    bool running = false;

    void set(double ms, bool run) {
        std::lock_guard<std::mutex> hold(lock);
        shownMs = ms;
        atMs = emscripten_get_now();
        running = run;
    }
    bool held() {
        std::lock_guard<std::mutex> hold(lock);
        return !running;
    }
    int now() {
        std::lock_guard<std::mutex> hold(lock);
        const double ms = running ? shownMs + (emscripten_get_now() - atMs) : shownMs;
        return static_cast<int>(std::max(0.0, ms));
    }
};

struct WebShow {
    Worker worker;
    // The screen the show draws on (no window shows it): its key tables carry
    // the viewer's keys to the scenes that take them.
    std::unique_ptr<ORV_viewportSDL> screen;
    Show show;
    std::mutex keyLock;
    std::vector<std::pair<int, bool>> keys;  // pressed (true) and released since the last frame
    DemoOptions options;
    std::atomic<int> openState{SHOW_CLOSED};
    std::atomic<bool> running{false};  // the show thread draws frames one after another
    std::atomic<int> frameState{FRAME_NONE};
    std::mutex frameLock;
    std::condition_variable framePresented;
    std::vector<uint32_t> rgba;  // the frame waiting for the page, RGBA bytes
    int frameWidth = 0, frameHeight = 0;
    int frameMs = 0;
    bool frameOver = false;
    double frameDrawMs = 0.0;
    PageClock clock;
    FrameTimes times;
    std::string autoText;  // what Auto chose, for the page
    std::string report;    // the benchmark's table, or the closing figures
    std::string pageText;  // the last string handed to the page

    // The music: the whole track, rendered ahead.
    Show musicSource;
    std::vector<int16_t> track;
    std::atomic<int64_t> trackRendered{0};
    std::atomic<bool> musicWanted{false};
    std::thread musicThread;
};

WebShow& web() {
    static WebShow* instance = new WebShow();  // lives as long as the page
    return *instance;
}

// The show's 0x00RRGGBB picture as RGBA bytes, opaque.
void toRgba(const Picture& picture, std::vector<uint32_t>& out) {
    out.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = picture.row(y);
        uint32_t* to = out.data() + static_cast<size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t v = row[x];
            to[x] = 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
        }
    }
}

// The keys the page sent since the last frame, into the screen's tables as
// the desktop's window events put them there.
void applyKeys(WebShow& w) {
    std::vector<std::pair<int, bool>> taken;
    {
        std::lock_guard<std::mutex> hold(w.keyLock);
        taken.swap(w.keys);
    }
    if (w.screen == nullptr) return;
    for (const auto& [key, down] : taken) {
        w.screen->keys.keyDown[key] = down ? 1 : 0;
        if (down) w.screen->keys.keyPressCount[key] += 1;
    }
}

// Draws the frame at ms and hands it to the page once the last one is presented.
void drawOne(WebShow& w, int ms) {
    applyKeys(w);
    const double begin = emscripten_get_now();
    const bool over = w.show.drawFrame(ms);
    const double drawMs = emscripten_get_now() - begin;
    std::unique_lock<std::mutex> hold(w.frameLock);
    w.framePresented.wait(hold, [&] { return w.frameState.load() == FRAME_NONE || !w.running.load(); });
    if (!w.running.load() && THREADED) return;
    const Picture picture = w.show.picture();
    toRgba(picture, w.rgba);
    w.frameWidth = picture.width;
    w.frameHeight = picture.height;
    w.frameMs = ms;
    w.frameOver = over;
    w.frameDrawMs = drawMs;
    w.times.add(drawMs, emscripten_get_now(), sceneWindowAt(ms) >= 0, w.clock.held());
    w.frameState.store(FRAME_READY);
}

// The show thread's loop: frames at the page's clock until the page stops it
// or the show is over.
void drawLoop(WebShow& w) {
    while (w.running.load()) {
        drawOne(w, w.clock.now());
        if (w.frameOver) break;
    }
}

// Opens the show: Auto first calibrates on the display the page gave.
void openShow(WebShow& w, PictureSize display) {
    w.autoText.clear();
    if (w.options.autoSize) {
        Calibration calibration;
        const PictureSize size = calibrationSize(display);
        if (calibrate(w.options, size, display, calibration)) {
            const AutoChoice choice = chooseAutoSize(calibration, display, true, false, 1, REFRESH_FPS_LIMIT);
            w.options.size = choice.size;
            w.autoText = summarizeAutoChoice(choice);
            std::fprintf(stderr, "%s\n", describeAutoChoice(choice, calibration).c_str());
        }
    }
    w.times = FrameTimes();
    const PictureSize size = w.options.size;
    w.screen = std::make_unique<ORV_viewportSDL>();
    w.screen->configure(size.width, size.height, VIEW_SCALE, BITS_PER_PIXEL, false);
    if (size.width <= 0 || size.height <= 0 || !w.screen->open()) {
        const std::string text = "Couldn't open the screen at " + sizeText(size) + " (" + SDL_GetError() + ")";
        showFatalMessage(text.c_str(), "Error");
        w.screen.reset();
        w.openState.store(SHOW_FAILED);
        return;
    }
    const bool opened = w.show.open(w.options, w.screen.get());
    if (!opened) {
        w.screen->close();
        w.screen.reset();
    }
    w.openState.store(opened ? SHOW_OPEN : SHOW_FAILED);
}

void renderMusic(WebShow& w, int64_t until) {
    until = std::min<int64_t>(until, TRACK_FRAMES);
    int64_t done = w.trackRendered.load();
    while (done < until && w.musicWanted.load()) {
        const int frames = static_cast<int>(std::min<int64_t>(MUSIC_SLICE_FRAMES, until - done));
        w.musicSource.takeMusic(w.track.data() + done * STEREO, frames);
        done += frames;
        w.trackRendered.store(done);
    }
}

const char* pageString(WebShow& w, std::string text) {
    w.pageText = std::move(text);
    return w.pageText.c_str();
}

}  // namespace

extern "C" {

// 1 for the threaded build.
EMSCRIPTEN_KEEPALIVE int web_threaded() { return THREADED ? 1 : 0; }

// Opens the show at width x height (autoSize: Auto on a display of
// displayWidth x displayHeight) with threads tracing threads. The page
// watches web_open_state.
EMSCRIPTEN_KEEPALIVE void web_open(int width, int height, int autoSize, int displayWidth, int displayHeight,
                                   int threads) {
    WebShow& w = web();
    w.openState.store(SHOW_OPENING);
    w.options = DemoOptions();
    w.options.size = {width, height};
    w.options.autoSize = autoSize != 0;
    w.options.threads = THREADED ? std::max(1, threads) : 1;
    w.options.showDialog = false;
    const PictureSize display{std::max(displayWidth, 320), std::max(displayHeight, 240)};
    w.worker.post([&w, display] { openShow(w, display); });
}

// SHOW_CLOSED, SHOW_OPENING, SHOW_OPEN or SHOW_FAILED.
EMSCRIPTEN_KEEPALIVE int web_open_state() { return web().openState.load(); }

// The picture's size and threads of the open show, and what Auto chose.
EMSCRIPTEN_KEEPALIVE int web_width() { return web().options.size.width; }
EMSCRIPTEN_KEEPALIVE int web_height() { return web().options.size.height; }
EMSCRIPTEN_KEEPALIVE int web_threads() { return web().show.threads(); }
EMSCRIPTEN_KEEPALIVE const char* web_auto_text() { return web().autoText.c_str(); }

// The page's clock: show time ms now, running or held.
EMSCRIPTEN_KEEPALIVE void web_set_clock(double ms, int running) { web().clock.set(ms, running != 0); }

// Threaded: the show thread starts drawing frames at the page's clock.
// Single-threaded: draws the frame at the clock now.
EMSCRIPTEN_KEEPALIVE void web_draw() {
    WebShow& w = web();
    if (w.openState.load() != SHOW_OPEN) return;
    if (!THREADED) {
        if (w.frameState.load() == FRAME_NONE) {
            w.running.store(true);
            drawOne(w, w.clock.now());
        }
        return;
    }
    if (w.running.exchange(true)) return;
    w.worker.post([&w] { drawLoop(w); });
}

// A key of the scenes' controls (display/keycodes.h) pressed or released:
// the next frame sees it.
EMSCRIPTEN_KEEPALIVE void web_key(int key, int down) {
    if (key <= 0 || key >= KEY_CODES) return;
    WebShow& w = web();
    std::lock_guard<std::mutex> hold(w.keyLock);
    w.keys.emplace_back(key, down != 0);
}

// FRAME_READY when a frame waits to be presented.
EMSCRIPTEN_KEEPALIVE int web_frame_state() { return web().frameState.load(); }
EMSCRIPTEN_KEEPALIVE uint32_t* web_frame_pixels() { return web().rgba.data(); }
EMSCRIPTEN_KEEPALIVE int web_frame_width() { return web().frameWidth; }
EMSCRIPTEN_KEEPALIVE int web_frame_height() { return web().frameHeight; }
EMSCRIPTEN_KEEPALIVE int web_frame_ms() { return web().frameMs; }
EMSCRIPTEN_KEEPALIVE int web_frame_over() { return web().frameOver ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE double web_frame_draw_ms() { return web().frameDrawMs; }

// The page has copied the waiting frame: the next may take its place.
EMSCRIPTEN_KEEPALIVE void web_frame_presented() {
    WebShow& w = web();
    std::lock_guard<std::mutex> hold(w.frameLock);
    w.frameState.store(FRAME_NONE);
    w.framePresented.notify_all();
}

// Ends the run (Escape, the end): the frames stop, the show closes; the
// page watches web_open_state for SHOW_CLOSED. The closing figures stay.
EMSCRIPTEN_KEEPALIVE void web_close() {
    WebShow& w = web();
    {
        std::lock_guard<std::mutex> hold(w.frameLock);
        w.running.store(false);
        w.framePresented.notify_all();
    }
    w.worker.post([&w] {
        w.report = w.times.count() > 0 ? w.times.summary() : std::string();
        w.show.close();
        if (w.screen != nullptr) w.screen->close();
        w.screen.reset();
        w.frameState.store(FRAME_NONE);
        w.openState.store(SHOW_CLOSED);
    });
}

// The closing figures of the last run, or the benchmark's table.
EMSCRIPTEN_KEEPALIVE const char* web_report() { return web().report.c_str(); }

// The next box a desktop run would show, as "caption\ntext"; empty when none waits.
EMSCRIPTEN_KEEPALIVE const char* web_take_box() {
    WebShow& w = web();
    static std::vector<KeptMessage> waiting;
    for (KeptMessage& m : takePageBoxes()) waiting.push_back(std::move(m));
    if (waiting.empty()) return pageString(w, std::string());
    const KeptMessage m = waiting.front();
    waiting.erase(waiting.begin());
    return pageString(w, m.caption + "\n" + m.text);
}

// The benchmark of the desktop's --benchmark at width x height with
// threads, frames per scene window (csv: as --format csv); web_open_state goes from SHOW_OPENING
// to SHOW_CLOSED when web_report holds its table (SHOW_FAILED: it could not start).
EMSCRIPTEN_KEEPALIVE void web_benchmark(int width, int height, int threads, int frames, int csv) {
    WebShow& w = web();
    w.openState.store(SHOW_OPENING);
    DemoOptions options;
    options.size = {width, height};
    options.threads = THREADED ? std::max(1, threads) : 1;
    options.benchmark = true;
    options.benchmarkFrames = std::max(1, frames);
    options.benchmarkCsv = csv != 0;
    options.showDialog = false;
    w.worker.post([&w, options] {
        ShowBenchmark benchmark(options);
        const int status = benchmark.run();
        w.report = benchmark.report();
        w.openState.store(status == 0 ? SHOW_CLOSED : SHOW_FAILED);
    });
}

// Starts rendering the show's music from its start at
// OfflineMusic::SAMPLE_RATE; 0 (with a box) when the module does not load.
EMSCRIPTEN_KEEPALIVE int web_music_start() {
    WebShow& w = web();
    if (w.musicWanted.load()) return 1;
    std::string error;
    if (!w.musicSource.startMusic(0, error)) {
        showMessageBox(("Couldn't play the music: " + error).c_str(), "Music", MessageIcon::Error);
        return 0;
    }
    w.track.assign(static_cast<size_t>(TRACK_FRAMES) * STEREO, 0);
    w.trackRendered.store(0);
    w.musicWanted.store(true);
    if (THREADED) w.musicThread = std::thread([&w] { renderMusic(w, TRACK_FRAMES); });
    return 1;
}

EMSCRIPTEN_KEEPALIVE int web_music_rate() { return OfflineMusic::SAMPLE_RATE; }
EMSCRIPTEN_KEEPALIVE int web_music_length() { return static_cast<int>(TRACK_FRAMES); }
// Interleaved 16-bit stereo from the show's start; frames rendered so far.
EMSCRIPTEN_KEEPALIVE int16_t* web_music_track() { return web().track.data(); }
EMSCRIPTEN_KEEPALIVE int web_music_rendered() { return static_cast<int>(web().trackRendered.load()); }
// Single-threaded: renders up to frame until now (the threaded build renders ahead by itself).
EMSCRIPTEN_KEEPALIVE void web_music_need(int until) {
    if (!THREADED && web().musicWanted.load()) renderMusic(web(), until);
}

}  // extern "C"

int main() {
    setDataFolder("/data");
    return 0;
}
