// Headless measurement of the whole show: renders fixed moments of every
// scene window through the run's own frame code, as fast as it can, and
// prints frame times and rays per frame per scene. With reference frames
// (every pixel traced) it also prints their figures and how far the
// adaptive pictures lie from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/querycontext.h"
#include "show/settings.h"
#include "show/show_table.h"

class Show;

constexpr int DIFFERENCE_THRESHOLD = 8;  // levels (0..255) beyond which a pixel counts as different

// The name of a scene window in the report: its title, "Intro" for the backdrop.
const char* benchmarkName(const ShowScene& window);

// The first line of --format csv; one line per scene follows, then "Whole show".
// Then, per kind of ray (eye, mirror or glass, shadow), the tests per ray of
// that kind: spheres, cylinders, planes (the leaves) and bounds.
constexpr const char* CSV_HEADER =
    "scene,frames,threads,wall_median_ms,wall_p95_ms,fps,cpu_median_ms,primary,secondary,shadow,"
    "eye_sphere,eye_cylinder,eye_plane,eye_bound,mirror_sphere,mirror_cylinder,mirror_plane,mirror_bound,"
    "shadow_sphere,shadow_cylinder,shadow_plane,shadow_bound";

// Frame times and rays of a set of measured frames.
struct FrameFigures {
    std::vector<double> frameMs;  // drawing time of each frame (wall clock)
    std::vector<double> cpuMs;    // processor time of the whole process (every tracing thread) for each frame
    double primary = 0.0;         // rays summed over the frames
    double secondary = 0.0;
    double shadow = 0.0;
    TestCounts tests[RAY_KINDS];  // the tests the rays of each kind made, summed over the frames

    // Adds every frame of other.
    void add(const FrameFigures& other);
    // Frames per second over the summed drawing time; 0 without frames.
    double framesPerSecond() const;
    // Rays of a kind summed over the frames.
    double raysOf(int kind) const { return kind == RAY_EYE ? primary : kind == RAY_SHADOW ? shadow : secondary; }
};

// Difference of pictures against their references, accumulated over frames.
struct PictureDifference {
    double absoluteSum = 0.0;  // |a - b| summed over the colour channels of every pixel
    long pixels = 0;
    long differing = 0;  // pixels with a channel more than DIFFERENCE_THRESHOLD apart

    // Compares count 0x00RRGGBB pixels of a picture with its reference.
    void add(const uint32_t* picture, const uint32_t* reference, size_t count);
    void add(const PictureDifference& other);
    // Mean absolute difference per colour channel, 0..255.
    double meanPerChannel() const;
    // Share of differing pixels, 0..1.
    double differingShare() const;
};

class ShowBenchmark {
public:
    explicit ShowBenchmark(const DemoOptions& options);

    // Starts the show headless, measures every window and fills the figures;
    // the exit status (non-zero when the show could not start).
    int run();
    // The figures as text: a table per renderer, one line per scene and a
    // line for the whole show, and the picture differences with reference
    // frames; with benchmarkCsv the adaptive figures as comma-separated lines.
    std::string report() const;

    DemoOptions options;
    FrameFigures adaptive[SHOW_SCENE_COUNT];
    FrameFigures reference[SHOW_SCENE_COUNT];
    PictureDifference difference[SHOW_SCENE_COUNT];
    int threads = 1;  // threads that traced the frames

private:
    // Draws the frame at show time ms (with everyPixel every pixel of the
    // scene traced); adds its time and the rays of its scene.
    static void measureFrame(Show& show, int ms, bool everyPixel, FrameFigures& figures);

    double loadBefore = -1.0;  // one-minute load average of the machine before and after; -1 unknown
    double loadAfter = -1.0;
};

// Runs the benchmark with these options and prints its report; the exit status.
int runBenchmark(const DemoOptions& options);
