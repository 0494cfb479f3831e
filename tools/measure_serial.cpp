// Measures how much of a frame only one thread works on: the show opened
// headless with one tracing thread, frames drawn at fixed moments of every
// scene (and at moments with titles and credits), and the calling thread's
// processor time split into the scene's frame set-up, the tracing walk and
// the rest of the frame (the clear, flares, fades, titles and credits). The
// part of each spent in the jobs that the pool's threads share
// (RenderPool::callerJobSeconds) is what more threads divide; the rest runs
// on one thread whatever their number. Every moment is drawn several times
// and the medians are kept; the serial share s of the whole gives Amdahl's
// speed-up 1 / (s + (1 - s) / N) for N cores. Without a display the full-
// screen scaler of the live window is measured apart: each picture smaller
// than the display, scaled onto it.
//
//   measure_serial [--resolution WxH]... [--moments N] [--repeats N] [--display WxH]
//
// The defaults are 1920x1080 and 3840x2160, 3 moments per scene, 3 repeats
// and a 3840x2160 display. Run it from the top of the repository, where
// data/ is.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/picture_scaler.h"
#include "show/show.h"
#include "show/show_table.h"
#include "tracer/renderpool.h"

namespace {

constexpr int DEFAULT_MOMENTS = 3;
constexpr int DEFAULT_REPEATS = 3;
constexpr PictureSize DEFAULT_SIZES[] = {{1920, 1080}, {3840, 2160}};
constexpr PictureSize DEFAULT_DISPLAY = {3840, 2160};
constexpr int SCALER_REPEATS = 20;
constexpr int CORES[] = {8, 16, 32};
constexpr double MS = 1000.0;

// Moments with the passes after the walk at their heaviest: the intro's
// caption and title, a scene fading in under its title, a title fading out,
// the credits, the final fade.
constexpr int OVERLAY_MOMENTS[] = {19000, 30000, 42500, 206000, 225000, 236000};

// The calling thread's processor time of one frame, in seconds.
struct Phases {
    double frame = 0.0;
    double setUp = 0.0;
    double walk = 0.0;
    double walkJobs = 0.0;
    double jobs = 0.0;  // all the frame's jobs, the walk's included

    double walkSerial() const { return walk - walkJobs; }
    double after() const { return frame - setUp - walk; }
    double afterSerial() const { return after() - (jobs - walkJobs); }
    double serial() const { return setUp + walkSerial() + afterSerial(); }

    void add(const Phases& p) {
        frame += p.frame;
        setUp += p.setUp;
        walk += p.walk;
        walkJobs += p.walkJobs;
        jobs += p.jobs;
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The medians of each measure over repeats of the frame at ms.
Phases measureFrame(Show& show, int ms, int repeats) {
    std::vector<double> frame, setUp, walk, walkJobs, jobs;
    for (int r = 0; r < repeats; ++r) {
        FramePhases scene;
        show.measurePhases(&scene);
        const double jobsBefore = show.callerJobSeconds();
        const double start = threadProcessorSeconds();
        show.drawFrame(ms);
        frame.push_back(threadProcessorSeconds() - start);
        jobs.push_back(show.callerJobSeconds() - jobsBefore);
        show.measurePhases(nullptr);
        setUp.push_back(scene.setUp);
        walk.push_back(scene.walk);
        walkJobs.push_back(scene.walkJobs);
    }
    Phases p;
    p.frame = median(frame);
    p.setUp = median(setUp);
    p.walk = median(walk);
    p.walkJobs = median(walkJobs);
    p.jobs = median(jobs);
    return p;
}

double amdahl(double serialShare, int cores) { return 1.0 / (serialShare + (1.0 - serialShare) / cores); }

void printRow(const char* name, const Phases& p, int frames) {
    const double n = frames;
    std::printf("%-24s %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %7.2f%%\n", name, p.frame * MS / n, p.setUp * MS / n,
                p.walk * MS / n, p.walkSerial() * MS / n, p.after() * MS / n, p.afterSerial() * MS / n,
                p.frame > 0.0 ? 100.0 * p.serial() / p.frame : 0.0);
}

// The scaler's processor time for one picture onto the display: (all, in jobs), in seconds, medians.
void measureScaler(const Picture& picture, PictureSize display, RenderPool& pool, double& all, double& jobs) {
    PictureScaler scaler;
    scaler.configure(picture.width, picture.height, display.width, display.height);
    std::vector<uint32_t> out(static_cast<size_t>(display.width) * static_cast<size_t>(display.height));
    std::vector<double> times, jobTimes;
    for (int r = 0; r < SCALER_REPEATS; ++r) {
        const double jobsBefore = pool.callerJobSeconds();
        const double start = threadProcessorSeconds();
        scaler.scale(picture.pixels, picture.pitch, out.data(), display.width * 4, &pool);
        times.push_back(threadProcessorSeconds() - start);
        jobTimes.push_back(pool.callerJobSeconds() - jobsBefore);
    }
    all = median(times);
    jobs = median(jobTimes);
}

bool parseSize(const char* text, PictureSize& size) {
    return std::sscanf(text, "%dx%d", &size.width, &size.height) == 2 && size.width > 0 && size.height > 0;
}

int usage() {
    std::fprintf(stderr, "usage: measure_serial [--resolution WxH]... [--moments N] [--repeats N] [--display WxH]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<PictureSize> sizes;
    int moments = DEFAULT_MOMENTS;
    int repeats = DEFAULT_REPEATS;
    PictureSize display = DEFAULT_DISPLAY;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--resolution") == 0 && hasValue) {
            PictureSize size;
            if (!parseSize(argv[++i], size)) return usage();
            sizes.push_back(size);
        } else if (std::strcmp(argv[i], "--moments") == 0 && hasValue) {
            moments = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--repeats") == 0 && hasValue) {
            repeats = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--display") == 0 && hasValue) {
            if (!parseSize(argv[++i], display)) return usage();
        } else {
            return usage();
        }
    }
    if (moments < 1 || repeats < 1) return usage();
    if (sizes.empty()) sizes.assign(std::begin(DEFAULT_SIZES), std::end(DEFAULT_SIZES));

    std::printf("Processor time of the calling thread per frame, one tracing thread, median of %d\n", repeats);
    std::printf("(serial: outside the jobs the pool's threads share)\n");
    for (const PictureSize size : sizes) {
        DemoOptions options;
        options.size = size;
        options.threads = 1;
        Show show;
        if (!show.open(options)) return 1;

        std::printf("\n%s, %d moments per scene\n", sizeText(size).c_str(), moments);
        std::printf("%-24s %9s %9s %9s %9s %9s %9s %8s\n", "", "frame", "set-up", "walk", "walk", "after", "after",
                    "serial");
        std::printf("%-24s %9s %9s %9s %9s %9s %9s %8s\n", "(ms per frame)", "", "", "", "serial", "walk", "serial",
                    "share");
        Phases show_;
        int showFrames = 0;
        for (int i = 0; i < SHOW_SCENE_COUNT; ++i) {
            Phases scene;
            for (const int ms : windowMoments(SHOW_SCENES[i], moments)) scene.add(measureFrame(show, ms, repeats));
            printRow(SHOW_SCENES[i].key, scene, moments);
            show_.add(scene);
            showFrames += moments;
        }
        Phases overlays;
        for (const int ms : OVERLAY_MOMENTS) overlays.add(measureFrame(show, ms, repeats));
        printRow("titles, credits, fades", overlays, static_cast<int>(std::size(OVERLAY_MOMENTS)));
        printRow("whole show (scenes)", show_, showFrames);

        const double s = show_.serial() / show_.frame;
        std::printf("serial share %.2f%% (set-up %.2f%%, walk %.2f%%, after the walk %.2f%%)\n", 100.0 * s,
                    100.0 * show_.setUp / show_.frame, 100.0 * show_.walkSerial() / show_.frame,
                    100.0 * show_.afterSerial() / show_.frame);
        std::printf("Amdahl's speed-up:");
        for (const int n : CORES) std::printf("  %d cores %.2fx", n, amdahl(s, n));
        std::printf("  (limit %.1fx)\n", s > 0.0 ? 1.0 / s : 0.0);

        // The live window's scaler, for a picture smaller than the display.
        if (size.width < display.width && size.height < display.height) {
            RenderPool pool(1);
            show.drawFrame(OVERLAY_MOMENTS[4]);
            double all = 0.0, jobs = 0.0;
            measureScaler(show.picture(), display, pool, all, jobs);
            const double frame = show_.frame / showFrames;
            std::printf("full-screen scaler onto %s: %.2f ms, serial %.2f ms; with it the serial share is %.2f%%\n",
                        sizeText(display).c_str(), all * MS, (all - jobs) * MS,
                        100.0 * (show_.serial() / showFrames + all - jobs) / (frame + all));
        }
    }
    return 0;
}
