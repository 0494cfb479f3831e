#include "output/capture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "output/mediafile.h"
#include "output/pngwriter.h"
#include "output/wavfile.h"
#include "platform/stopsignals.h"
#include "show/music.h"
#include "show/show.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t MS_PER_SECOND = 1000;
constexpr int STEREO = 2;
constexpr int HANDOFF_SLOTS = 3;                // frames drawn ahead of the writer
constexpr int BAR_WIDTH = 30;                   // characters of the progress bar
constexpr double BAR_REDRAW_SECONDS = 0.2;      // the bar is redrawn at most this often
constexpr int TENTHS = 10;                      // plain progress: a line every tenth
constexpr int SAMPLED_RUN_FRAMES = 200;         // runs this long price the scenes ahead with a sample frame each
constexpr auto TICK = std::chrono::seconds(1);  // the progress is looked at this often between frames
constexpr double BYTES_PER_MEGABYTE = 1.0e6;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int SECONDS_PER_HOUR = 3600;
constexpr int EXIT_FAILED = 1;
constexpr const char* PART_SUFFIX = ".part";
constexpr const char* EARLIER_SUFFIX = ".part.earlier";  // a .part being taken over by --resume
constexpr const char* MUSIC_FILE = "music.wav";

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string clockText(double seconds) {
    const long s = seconds > 0.0 ? static_cast<long>(seconds + 0.5) : 0;
    char text[32];
    if (s >= SECONDS_PER_HOUR)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / SECONDS_PER_HOUR, s / SECONDS_PER_MINUTE % 60,
                      s % SECONDS_PER_MINUTE);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / SECONDS_PER_MINUTE, s % SECONDS_PER_MINUTE);
    return text;
}

// Frames per second so far and, unless given (left ≥ 0), the time the rest
// will take at that pace.
void pace(int done, int total, double seconds, double& fps, double& left) {
    fps = seconds > 0.0 ? done / seconds : 0.0;
    if (left < 0.0) left = fps > 0.0 ? (total - done) / fps : 0.0;
}

int percentOf(int done, int total) { return total > 0 ? static_cast<int>(int64_t{100} * done / total) : 100; }

// One frame on its way from the run's thread to the writer.
struct CaptureItem {
    int index = 0;
    std::vector<uint32_t> pixels;  // width × height, rows packed
    std::vector<int16_t> sound;    // interleaved stereo belonging to this frame's time
};

// A fixed set of frame slots passed between the drawing thread and the
// writer, so drawing runs at most HANDOFF_SLOTS frames ahead.
class FrameHandOff {
public:
    explicit FrameHandOff(int slots) {
        for (int i = 0; i < slots; ++i) {
            storage.push_back(std::make_unique<CaptureItem>());
            freeSlots.push_back(storage.back().get());
        }
    }
    // Drawing thread: an empty slot; null once the writer has stopped.
    CaptureItem* acquire() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return stopped || !freeSlots.empty(); });
        if (stopped) return nullptr;
        CaptureItem* item = freeSlots.front();
        freeSlots.pop_front();
        return item;
    }
    void submit(CaptureItem* item) {
        std::lock_guard<std::mutex> lock(mutex);
        filled.push_back(item);
        changed.notify_all();
    }
    // Drawing thread: no more frames will come.
    void close() {
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        changed.notify_all();
    }
    // Writer: the next frame; null when the drawing is over and every frame taken.
    CaptureItem* next() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return stopped || closed || !filled.empty(); });
        if (stopped || filled.empty()) return nullptr;
        CaptureItem* item = filled.front();
        filled.pop_front();
        return item;
    }
    void release(CaptureItem* item) {
        std::lock_guard<std::mutex> lock(mutex);
        freeSlots.push_back(item);
        changed.notify_all();
    }
    // Writer: gives up (an error or a signal); the drawing stops at its next frame.
    void stop() {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<CaptureItem>> storage;
    std::deque<CaptureItem*> freeSlots, filled;
    bool closed = false;
    bool stopped = false;
};

// Where the frames go. Everything is written under a ".part" name and gets
// its own name only once complete.
class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;
    // Creates the ".part" file or folder; false with error set.
    virtual bool open(int width, int height, std::string& error) = 0;
    virtual bool addFrame(const CaptureItem& item, int width, int height, std::string& error) = 0;
    // Completes the ".part" and gives it the final name.
    virtual bool finish(std::string& error) = 0;
    // Removes whatever was written.
    virtual void discard() = 0;
    // Closes the ".part" as it stands, with the frames so far, for watching
    // or going on; false with error set.
    virtual bool keep(std::string& error) = 0;
    // Frames and sound frames taken over from an earlier capture by open.
    int64_t resumedFrames = 0;
    int64_t resumedSound = 0;
    // Bytes written.
    virtual uint64_t size() const = 0;
};

// The file settings for a capture's options.
MediaSettings mediaSettings(CaptureFormat format, const DemoOptions& options, int width, int height) {
    MediaSettings settings;
    settings.container = format == CaptureFormat::Mp4 ? "mp4" : "matroska";
    settings.codecs = options.lossless ? MediaCodecs::Ffv1Flac : MediaCodecs::H264Aac;
    settings.width = width;
    settings.height = height;
    settings.fps = options.captureFps;
    settings.audio = options.music;
    settings.sampleRate = OfflineMusic::SAMPLE_RATE;
    return settings;
}

class VideoFileOutput : public CaptureOutput {
public:
    // With resume, what an earlier run left in the ".part" comes first (frames
    // of the run from firstFrame of the capture's sequence).
    // At most keepAtMost frames are taken over.
    VideoFileOutput(const std::string& path_, const MediaSettings& settings_, bool resume_, int firstFrame_,
                    int keepAtMost_)
        : path(path_),
          partPath(path_ + PART_SUFFIX),
          settings(settings_),
          resume(resume_),
          firstFrame(firstFrame_),
          keepAtMost(keepAtMost_) {}

    bool open(int width, int height, std::string& error) override {
        settings.width = width;
        settings.height = height;
        std::error_code ignored;
        if (resume) {
            // The earlier .part is kept aside until its frames are copied, so
            // that a run stopped meanwhile loses nothing.
            const std::string earlier = path + EARLIER_SUFFIX;
            if (!fs::exists(earlier, ignored) && fs::exists(partPath, ignored)) fs::rename(partPath, earlier, ignored);
            if (fs::exists(earlier, ignored)) {
                if (file.resume(partPath, earlier, settings, firstFrame, keepAtMost, resumedFrames, resumedSound)) {
                    fs::remove(earlier, ignored);
                    opened = true;
                    return true;
                }
                // A run stopped before its file had a readable frame left
                // nothing to go on from: the capture starts over.
                std::fprintf(stderr, "orvanel2: nothing to go on from in %s (%s); starting over\n", partPath.c_str(),
                             file.error().c_str());
                fs::remove(partPath, ignored);
                fs::remove(earlier, ignored);
                resumedFrames = resumedSound = 0;
            }
        }
        const bool leftover = fs::exists(partPath, ignored);
        if (!file.open(partPath, settings)) {
            error = file.error();
            // A header that could not be written leaves a file that was not there before.
            if (!leftover) fs::remove(partPath, ignored);
            return false;
        }
        opened = true;
        return true;
    }
    bool addFrame(const CaptureItem& item, int width, int, std::string& error) override {
        if (!file.writePicture(item.pixels.data(), width * static_cast<int>(sizeof(uint32_t))) ||
            (settings.audio && !item.sound.empty() &&
             !file.writeSound(item.sound.data(), static_cast<int>(item.sound.size() / STEREO)))) {
            error = file.error();
            return false;
        }
        return true;
    }
    bool finish(std::string& error) override {
        if (!file.finish()) {
            error = file.error();
            return false;
        }
        std::error_code failed;
        fs::rename(partPath, path, failed);
        if (failed) {
            error = "cannot rename " + partPath + " to " + path + ": " + failed.message();
            return false;
        }
        opened = false;
        return true;
    }
    void discard() override {
        if (!opened) return;
        std::error_code ignored;
        fs::remove(partPath, ignored);
        opened = false;
    }
    bool keep(std::string& error) override {
        if (!file.finish()) {
            error = file.error();
            return false;
        }
        opened = false;
        return true;
    }
    uint64_t size() const override {
        std::error_code ignored;
        const uintmax_t n = fs::file_size(path, ignored);
        return ignored ? 0 : static_cast<uint64_t>(n);
    }

private:
    std::string path, partPath;
    MediaSettings settings;
    bool resume;
    int firstFrame;
    int keepAtMost;
    MediaFile file;
    bool opened = false;  // the .part exists
};

class FolderOutput : public CaptureOutput {
public:
    FolderOutput(const std::string& path, bool music_) : music(music_) {
        folder = path;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        partFolder = folder + PART_SUFFIX;
    }

    bool open(int, int, std::string& error) override {
        std::error_code failed;
        // An empty folder of that name is replaced at the end; anything else stays untouched.
        if (fs::exists(folder, failed) && !(fs::is_directory(folder, failed) && fs::is_empty(folder, failed))) {
            error = folder + " already exists and is not an empty folder";
            return false;
        }
        // What an earlier, broken-off capture left in the .part folder goes first.
        if (fs::is_directory(partFolder, failed)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(partFolder, failed))
                if (isOurs(entry.path().filename().string())) fs::remove(entry.path(), failed);
        }
        failed.clear();
        fs::create_directory(partFolder, failed);
        if (failed) {
            error = "cannot create " + partFolder + ": " + failed.message();
            return false;
        }
        created = true;
        if (music) {
            if (!wav.open(partFolder + "/" + MUSIC_FILE, OfflineMusic::SAMPLE_RATE)) {
                error = wav.error();
                return false;
            }
        }
        return true;
    }
    bool addFrame(const CaptureItem& item, int width, int height, std::string& error) override {
        const std::string name = partFolder + "/" + frameName(item.index);
        if (!writePng(name.c_str(), item.pixels.data(), width, height, width * static_cast<int>(sizeof(uint32_t)))) {
            error = "cannot write " + name;
            return false;
        }
        written = item.index + 1;
        if (music && !item.sound.empty() &&
            !wav.writeSound(item.sound.data(), static_cast<int>(item.sound.size() / STEREO))) {
            error = wav.error();
            return false;
        }
        return true;
    }
    bool finish(std::string& error) override {
        if (music && !wav.finish()) {
            error = wav.error();
            return false;
        }
        std::error_code failed;
        fs::rename(partFolder, folder, failed);
        if (failed) {
            error = "cannot rename " + partFolder + " to " + folder + ": " + failed.message();
            return false;
        }
        created = false;
        return true;
    }
    void discard() override {
        if (!created) return;
        std::error_code ignored;
        for (int i = 0; i < written; ++i) fs::remove(partFolder + "/" + frameName(i), ignored);
        fs::remove(partFolder + "/" + MUSIC_FILE, ignored);
        fs::remove(partFolder, ignored);  // only when nothing else is in it
        created = false;
    }
    bool keep(std::string& error) override {
        if (music && !wav.finish()) {
            error = wav.error();
            return false;
        }
        created = false;
        return true;
    }
    uint64_t size() const override {
        uint64_t total = 0;
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
            if (entry.is_regular_file(ignored)) total += static_cast<uint64_t>(entry.file_size(ignored));
        return total;
    }

private:
    static std::string frameName(int index) {
        char name[32];
        std::snprintf(name, sizeof name, "%06d.png", index);
        return name;
    }
    // A name this capture writes: six or more digits and ".png", or the music.
    static bool isOurs(const std::string& name) {
        if (name == MUSIC_FILE) return true;
        const size_t dot = name.find(".png");
        if (dot == std::string::npos || dot + 4 != name.size() || dot < 6) return false;
        for (size_t i = 0; i < dot; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    }

    std::string folder, partFolder;
    bool music;
    WavFile wav;
    bool created = false;  // the .part folder exists
    int written = 0;       // frames 0 .. written − 1 are in it
};

// The scene window of each frame first .. end − 1 of the capture's sequence.
std::vector<int> frameWindows(const DemoOptions& options, int first, int end) {
    std::vector<int> windows;
    for (int k = first; k < end; ++k)
        windows.push_back(sceneWindowAt(captureFrameTime(options.startMs, k, options.captureFps)));
    return windows;
}

// Draws one frame of each scene window ahead, in the middle of its frames of
// this run, on a show of its own (the capture's show draws its frames in
// order, untouched), and gives the estimate their times.
void sampleWindows(const DemoOptions& options, int first, const std::vector<int>& windows, CaptureEstimate& estimate) {
    Show sampler;
    if (!sampler.open(options)) return;
    for (int w = 0; w < SHOW_SCENE_COUNT && StopSignals::received() == 0; ++w) {
        std::vector<int> frames;
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i] == w) frames.push_back(first + static_cast<int>(i));
        if (frames.empty()) continue;
        const auto begin = std::chrono::steady_clock::now();
        sampler.drawFrame(captureFrameTime(options.startMs, frames[frames.size() / 2], options.captureFps));
        estimate.setSample(w, secondsSince(begin));
    }
    sampler.close();
}

bool endsWith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != tail[i]) return false;
    return true;
}

}  // namespace

CaptureFormat captureFormatOf(const std::string& path) {
    if (!path.empty() && path.back() == '/') return CaptureFormat::Folder;
    if (endsWith(path, ".mp4")) return CaptureFormat::Mp4;
    if (endsWith(path, ".mkv")) return CaptureFormat::Matroska;
    return CaptureFormat::Unknown;
}

int captureFrameCount(int startMs, int endMs, int fps) {
    if (endMs <= startMs || fps <= 0) return 0;
    const int64_t spanTimesFps = (static_cast<int64_t>(endMs) - startMs) * fps;
    return static_cast<int>((spanTimesFps + MS_PER_SECOND - 1) / MS_PER_SECOND);
}

int captureFrameTime(int startMs, int k, int fps) {
    return startMs + static_cast<int>(static_cast<int64_t>(k) * MS_PER_SECOND / fps);
}

int64_t captureSoundFrames(int k, int fps, int sampleRate) { return static_cast<int64_t>(k) * sampleRate / fps; }

CaptureEstimate::CaptureEstimate(const std::vector<int>& windows_)
    : windows(windows_), slots(static_cast<size_t>(SHOW_SCENE_COUNT) + 1) {
    for (int w : windows) ++slot(w).ahead;
}

void CaptureEstimate::setSample(int window, double seconds) { slot(window).sample = seconds; }

void CaptureEstimate::frameDone(int i, double seconds) {
    if (i < 0 || i >= static_cast<int>(windows.size())) return;
    Window& w = slot(windows[static_cast<size_t>(i)]);
    --w.ahead;
    ++w.drawn;
    w.spent += seconds;
}

double CaptureEstimate::frameCost(const Window& w) const {
    if (w.drawn > 0) return w.spent / w.drawn;
    // How this run's frames compare with the samples of their windows.
    double spent = 0.0, sampled = 0.0, all = 0.0;
    int drawn = 0;
    for (const Window& other : slots) {
        all += other.spent;
        drawn += other.drawn;
        if (other.drawn > 0 && other.sample > 0.0) {
            spent += other.spent;
            sampled += other.sample * other.drawn;
        }
    }
    if (w.sample > 0.0) return sampled > 0.0 ? w.sample * spent / sampled : w.sample;
    return drawn > 0 ? all / drawn : 0.0;
}

double CaptureEstimate::secondsLeft(int done, double sinceLast) const {
    double left = 0.0;
    for (const Window& w : slots) left += w.ahead * frameCost(w);
    // The frame being drawn has run for sinceLast already.
    if (done >= 0 && done < static_cast<int>(windows.size())) {
        const Window& next = slots[static_cast<size_t>(windows[static_cast<size_t>(done)] + 1)];
        left -= std::min(sinceLast, frameCost(next));
    }
    return std::max(left, 0.0);
}

CaptureProgress::CaptureProgress(std::FILE* out_, bool terminal_, int total_)
    : out(out_), terminal(terminal_), total(total_) {}

std::string CaptureProgress::barText(int done, int total, double seconds, double left) {
    double fps = 0.0;
    pace(done, total, seconds, fps, left);
    const int filled = total > 0 ? static_cast<int>(int64_t{BAR_WIDTH} * done / total) : BAR_WIDTH;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(BAR_WIDTH, '-');
    char text[160];
    std::snprintf(text, sizeof text, "[%s] %d/%d frames %3d%%  %.1f fps  %s left", bar.c_str(), done, total,
                  percentOf(done, total), fps, clockText(left).c_str());
    return text;
}

std::string CaptureProgress::lineText(int done, int total, double seconds, double left) {
    double fps = 0.0;
    pace(done, total, seconds, fps, left);
    char text[160];
    std::snprintf(text, sizeof text, "capture: %d/%d frames (%d%%), %.1f fps, %s left", done, total,
                  percentOf(done, total), fps, clockText(left).c_str());
    return text;
}

void CaptureProgress::update(int done, double seconds, double left) {
    if (terminal) {
        // Redrawn in place, not faster than the eye reads it, and once at the end.
        if (done < total && seconds - lastDrawn < BAR_REDRAW_SECONDS) return;
        lastDrawn = seconds;
        // The line is cleared to its end, since a shorter text may follow a longer one.
        std::fprintf(out, "\r%s\033[K", barText(done, total, seconds, left).c_str());
        std::fflush(out);
        barShown = true;
        return;
    }
    // A line per tenth, and one whenever PLAIN_LINE_SECONDS passed without one.
    const int tenths = total > 0 ? static_cast<int>(int64_t{TENTHS} * done / total) : TENTHS;
    if (tenths <= tenthsShown && seconds - lastLine < PLAIN_LINE_SECONDS) return;
    tenthsShown = std::max(tenths, tenthsShown);
    lastLine = seconds;
    std::fprintf(out, "%s\n", lineText(done, total, seconds, left).c_str());
    std::fflush(out);
}

void CaptureProgress::endLine() {
    if (!barShown) return;
    std::fputc('\n', out);
    std::fflush(out);
    barShown = false;
}

CaptureRun::CaptureRun(const DemoOptions& options_) : options(options_), terminal(isatty(STDERR_FILENO) != 0) {}

int CaptureRun::run() {
    frames = 0;
    seconds = renderSeconds = writeSeconds = 0.0;
    bytes = 0;
    const std::string& path = options.capturePath;
    auto fail = [this, &path](const std::string& why) {
        std::fprintf(messages, "orvanel2: cannot capture to %s: %s\n", path.c_str(), why.c_str());
        return EXIT_FAILED;
    };

    // What to write, and whether this FFmpeg can, before anything is made.
    const CaptureFormat format = captureFormatOf(path);
    const int sequence = captureFrameCount(options.startMs, options.endMs, options.captureFps);
    if (options.firstFrame < 0 || options.firstFrame >= sequence ||
        (options.endFrame >= 0 && (options.endFrame <= options.firstFrame || options.endFrame > sequence)))
        return fail("--frames " + std::to_string(options.firstFrame) + ":" + std::to_string(options.endFrame) +
                    " does not lie within the capture's " + std::to_string(sequence) + " frames");
    if (format == CaptureFormat::Unknown)
        return fail("unknown kind of file; name it .mp4 or .mkv, or end the name with / for a folder of PNG frames");
    if (options.lossless && format == CaptureFormat::Mp4)
        return fail("--lossless writes FFV1 and FLAC, which need Matroska: name the file .mkv");
    // Lossless frames and sound join exactly where the earlier run stopped.
    if (options.resume && !(options.lossless && format == CaptureFormat::Matroska))
        return fail("--resume goes on with a --lossless .mkv capture (scripts/farm-capture.sh goes on with any)");
    if (format != CaptureFormat::Folder) {
        std::string why;
        if (!MediaFile::loadModule(why))
            return fail(why + "; --capture FOLDER/ writes PNG frames and a WAV file without it");
        const MediaCodecs codecs = options.lossless ? MediaCodecs::Ffv1Flac : MediaCodecs::H264Aac;
        if (const char* missing = MediaFile::missingEncoder(codecs))
            return fail(std::string("the encoder ") + missing + " is missing from the installed FFmpeg (libavcodec)" +
                        (options.lossless ? "" : "; --lossless with a .mkv file needs only FFmpeg's own encoders"));
    }

    // Offline: no window and no sound device; the show's own frames at the
    // capture's times and its music rendered beside them.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int width = options.size.width;
    const int height = options.size.height;
    // H.264 in 4:2:0 halves both sides of the picture.
    if (format != CaptureFormat::Folder && !options.lossless && (width % 2 != 0 || height % 2 != 0))
        return fail("H.264 needs even sides, not " + std::to_string(width) + "x" + std::to_string(height) +
                    "; choose an even size, or --lossless with a .mkv file");

    // SIGINT and SIGTERM stop the capture between frames; the handlers that
    // were there before come back afterwards.
    StopSignals signals;
    signals.catchSignals();
    // The file first: with --resume it takes over the frames an earlier run left.
    const int first = options.firstFrame;
    const int end = options.endFrame >= 0 ? options.endFrame : sequence;
    const int total = end - first;
    std::unique_ptr<CaptureOutput> output;
    if (format == CaptureFormat::Folder)
        output = std::make_unique<FolderOutput>(path, options.music);
    else
        // The last frame is drawn again whatever is there: the sound up to the
        // end goes with it.
        output = std::make_unique<VideoFileOutput>(path, mediaSettings(format, options, width, height), options.resume,
                                                   first, total - 1);
    std::string error;
    if (!output->open(width, height, error)) {
        output->discard();
        return fail(error);
    }
    const int resumed = static_cast<int>(std::min<int64_t>(output->resumedFrames, total));
    if (options.resume)
        std::fprintf(messages, "orvanel2: %s: %d of %d frames are there; going on from frame %d\n", path.c_str(),
                     resumed, total, first + resumed);

    // The frames' windows price the time left; a long run measures a frame of
    // each window ahead first.
    const std::vector<int> windows = frameWindows(options, first + resumed, end);
    CaptureEstimate estimate(windows);
    if (total - resumed >= SAMPLED_RUN_FRAMES) sampleWindows(options, first + resumed, windows, estimate);
    Show show;
    if (!show.open(options)) {
        output->discard();
        return fail("the show did not start");
    }
    if (options.music && !show.startMusic(options.startMs, error)) {
        output->discard();
        return fail(std::string("the music did not load (") + error + "); --no-music records without it");
    }
    // A part's sound starts where the whole capture's reaches its first
    // frame; a run that goes on, where the sound taken over ends. The sound
    // from there to the first new frame goes with that frame.
    const int64_t soundBefore = captureSoundFrames(first, options.captureFps, OfflineMusic::SAMPLE_RATE);
    int64_t soundGap = 0;
    if (options.music) {
        show.skipMusic(soundBefore + output->resumedSound);
        soundGap = captureSoundFrames(first + resumed, options.captureFps, OfflineMusic::SAMPLE_RATE) - soundBefore -
                   output->resumedSound;
    }

    // The writer encodes frame k while the run draws frame k + 1. A part
    // (--frames A:B) draws frames A .. B - 1 of the capture's sequence.
    FrameHandOff handOff(HANDOFF_SLOTS);
    std::string writeError;
    std::atomic<int> framesWritten{0};  // by the writer, in this run
    std::thread writer([&] {
        for (CaptureItem* item; (item = handOff.next()) != nullptr;) {
            const auto begin = std::chrono::steady_clock::now();
            // Frames handed over before a stop signal are still written: they are drawn.
            const bool written = output->addFrame(*item, width, height, writeError);
            if (written) ++framesWritten;
            writeSeconds += secondsSince(begin);
            handOff.release(item);
            if (!written) {
                handOff.stop();
                return;
            }
        }
    });

    // The progress: a line or the bar after each frame and, between frames
    // (which may take long at a large size), from a ticker every TICK.
    CaptureProgress progress(messages, terminal, total - resumed);
    std::mutex progressMutex;
    std::condition_variable progressWake;
    bool drawingOver = false;
    const auto start = std::chrono::steady_clock::now();
    auto lastFrame = start;
    int handed = 0;
    std::thread ticker([&] {
        std::unique_lock<std::mutex> lock(progressMutex);
        while (!progressWake.wait_for(lock, TICK, [&] { return drawingOver; }))
            progress.update(handed, secondsSince(start), estimate.secondsLeft(handed, secondsSince(lastFrame)));
    });
    for (int i = resumed; i < total && StopSignals::received() == 0; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        const int k = first + i;  // in the capture's sequence
        show.drawFrame(captureFrameTime(options.startMs, k, options.captureFps));
        CaptureItem* item = handOff.acquire();
        if (item == nullptr) break;  // the writer stopped
        item->index = i;
        copyPixels(show.picture(), item->pixels);
        const int64_t soundFrames = captureSoundFrames(k + 1, options.captureFps, OfflineMusic::SAMPLE_RATE) -
                                    captureSoundFrames(k, options.captureFps, OfflineMusic::SAMPLE_RATE);
        const int64_t taken = soundFrames + (i == resumed ? soundGap : 0);
        item->sound.resize(options.music ? static_cast<size_t>(taken) * STEREO : 0);
        if (options.music) show.takeMusic(item->sound.data(), static_cast<int>(taken));
        renderSeconds += secondsSince(begin);
        handOff.submit(item);
        {
            std::lock_guard<std::mutex> lock(progressMutex);
            estimate.frameDone(i - resumed, secondsSince(lastFrame));
            lastFrame = std::chrono::steady_clock::now();
            handed = i + 1 - resumed;
            progress.update(handed, secondsSince(start), estimate.secondsLeft(handed));
        }
        if (afterFrame) afterFrame(i);
    }
    {
        std::lock_guard<std::mutex> lock(progressMutex);
        drawingOver = true;
    }
    progressWake.notify_all();
    ticker.join();
    handOff.close();
    writer.join();
    show.close();
    progress.endLine();

    // Stopped: the frames so far stay in the .part, closed so that it plays
    // (or, for a folder, holds them), and a lossless file goes on with --resume.
    if (const int signal = StopSignals::received(); signal != 0) {
        const int done = resumed + framesWritten;
        std::string partName = path + PART_SUFFIX;
        if (format == CaptureFormat::Folder) {
            partName = path;
            while (partName.size() > 1 && partName.back() == '/') partName.pop_back();
            partName += std::string(PART_SUFFIX) + "/";
        }
        if (done > 0 && writeError.empty() && output->keep(error)) {
            const char* then = options.lossless && format == CaptureFormat::Matroska
                                   ? "; the same command with --resume goes on from there"
                                   : "";
            std::fprintf(messages, "orvanel2: capture stopped after %d of %d frames; %s %s them%s\n", done, total,
                         partName.c_str(), format == CaptureFormat::Folder ? "holds" : "plays", then);
        } else {
            output->discard();
            std::fprintf(messages, "orvanel2: capture stopped after %d of %d frames; %s not written\n", done, total,
                         path.c_str());
        }
        return SIGNAL_EXIT_BASE + signal;
    }
    if (!writeError.empty() || resumed + handed < total) {
        output->discard();
        return fail(writeError.empty() ? "the writer stopped" : writeError);
    }
    if (!output->finish(error)) {
        output->discard();
        return fail(error);
    }
    seconds = secondsSince(start);
    frames = total;
    bytes = output->size();
    // The rate is of the frames this run drew.
    std::fprintf(
        messages,
        "captured %s: %d frames, %.3f s, %.1f MB (%.2f frames/s; drawing %.0f%%, encoding %.0f%% of the time)\n",
        path.c_str(), frames, static_cast<double>(frames) / options.captureFps,
        static_cast<double>(bytes) / BYTES_PER_MEGABYTE, seconds > 0.0 ? (total - resumed) / seconds : 0.0,
        seconds > 0.0 ? 100.0 * renderSeconds / seconds : 0.0, seconds > 0.0 ? 100.0 * writeSeconds / seconds : 0.0);
    return 0;
}

int runCapture(const DemoOptions& options) {
    CaptureRun capture(options);
    return capture.run();
}

int writeCaptureMusic(const DemoOptions& options, std::FILE* messages) {
    const std::string& path = options.musicOnlyPath;
    const std::string partPath = path + PART_SUFFIX;
    auto fail = [messages, &path](const std::string& why) {
        std::fprintf(messages, "orvanel2: cannot write the music to %s: %s\n", path.c_str(), why.c_str());
        return EXIT_FAILED;
    };
    const bool flac = endsWith(path, ".flac");
    if (!flac && !endsWith(path, ".wav")) return fail("name the file .flac or .wav");
    std::string error;
    if (flac && !MediaFile::loadModule(error)) return fail(error + "; a .wav file needs no module");

    // The show's music, without a sound device and without pictures.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Show show;
    if (!show.startMusic(options.startMs, error)) return fail("the music did not load (" + error + ")");

    MediaFile encoded;
    WavFile wav;
    MediaSettings settings;
    settings.container = "flac";
    settings.codecs = MediaCodecs::FlacOnly;
    settings.sampleRate = OfflineMusic::SAMPLE_RATE;
    bool written = flac ? encoded.open(partPath, settings) : wav.open(partPath, OfflineMusic::SAMPLE_RATE);
    // The sound of each frame of the capture's sequence, in the same pieces as a capture renders it.
    const int total = captureFrameCount(options.startMs, options.endMs, options.captureFps);
    std::vector<int16_t> sound;
    for (int k = 0; written && k < total; ++k) {
        const int64_t frames = captureSoundFrames(k + 1, options.captureFps, OfflineMusic::SAMPLE_RATE) -
                               captureSoundFrames(k, options.captureFps, OfflineMusic::SAMPLE_RATE);
        sound.resize(static_cast<size_t>(frames) * STEREO);
        show.takeMusic(sound.data(), static_cast<int>(frames));
        written = flac ? encoded.writeSound(sound.data(), static_cast<int>(frames))
                       : wav.writeSound(sound.data(), static_cast<int>(frames));
    }
    written = written && (flac ? encoded.finish() : wav.finish());
    show.close();
    std::error_code failed;
    if (written) fs::rename(partPath, path, failed);
    if (!written || failed) {
        fs::remove(partPath, failed);
        return fail(flac ? encoded.error() : wav.error());
    }
    std::fprintf(messages, "music of %d frames at %d fps written to %s (%.3f s)\n", total, options.captureFps,
                 path.c_str(),
                 static_cast<double>(captureSoundFrames(total, options.captureFps, OfflineMusic::SAMPLE_RATE)) /
                     OfflineMusic::SAMPLE_RATE);
    return 0;
}
