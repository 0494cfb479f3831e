// Recording the show into a video file with its music: every frame drawn
// offline by the run's own frame code at a fixed frame rate, without a
// window and without the real-time clock, encoded on a second thread while
// the next frame renders.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "show/settings.h"

// What a capture writes, told by its name.
enum class CaptureFormat {
    Unknown,
    Mp4,       // name.mp4: H.264 and AAC
    Matroska,  // name.mkv: H.264 and AAC, or FFV1 and FLAC when lossless
    Folder,    // name/: PNG frames 000000.png, ... and music.wav
};

// The format for a file name: ".mp4" or ".mkv" in any case, or a final '/'.
CaptureFormat captureFormatOf(const std::string& path);
// The frames that cover startMs to endMs at fps frames per second.
int captureFrameCount(int startMs, int endMs, int fps);
// The show time of frame k: startMs + floor(k × 1000 / fps).
int captureFrameTime(int startMs, int k, int fps);
// Sound frames at sampleRate from the start of the capture to the start of
// picture frame k, so sound and pictures never drift apart by a sample.
int64_t captureSoundFrames(int k, int fps, int sampleRate);

// The time a capture's frames still ahead will take. The scenes cost very
// different amounts per frame, so each frame is priced by the scene window
// it shows: at the mean of that window's frames drawn so far, else at a
// measured sample frame of the window (scaled by how the drawn frames
// compare with their own samples), else at the mean of all frames drawn.
class CaptureEstimate {
public:
    // windows: the scene window (-1 between windows) of each frame of the run, in order.
    explicit CaptureEstimate(const std::vector<int>& windows);
    // The seconds one sample frame of window took before the run.
    void setSample(int window, double seconds);
    // Frame i of the run took seconds; frames are told in order.
    void frameDone(int i, double seconds);
    // Seconds the frames from done on will take, less what the next one has
    // already run (sinceLast seconds since frame done − 1 was told).
    double secondsLeft(int done, double sinceLast = 0.0) const;

private:
    struct Window {
        int ahead = 0;        // frames of this window not yet told
        int drawn = 0;        // frames told
        double spent = 0.0;   // their seconds
        double sample = 0.0;  // a sample frame's seconds; 0 when not measured
    };
    Window& slot(int window) { return slots[static_cast<size_t>(window + 1)]; }
    double frameCost(const Window& w) const;

    std::vector<int> windows;
    std::vector<Window> slots;  // [0]: between windows, then the scene windows
};

// The progress of a capture on standard error: a bar redrawn in place on a
// terminal, otherwise a line every tenth of the frames and at least every
// PLAIN_LINE_SECONDS.
class CaptureProgress {
public:
    static constexpr double PLAIN_LINE_SECONDS = 10.0;

    CaptureProgress(std::FILE* out, bool terminal, int total);
    // done frames of total after seconds of capturing; the time left from
    // the pace so far, or as given (left ≥ 0).
    void update(int done, double seconds, double left = -1.0);
    // Ends the bar's line on a terminal.
    void endLine();

    // The bar: frames done of total, percent, frames per second, time left
    // (from the pace so far when left < 0).
    static std::string barText(int done, int total, double seconds, double left = -1.0);
    // The plain line of the same figures.
    static std::string lineText(int done, int total, double seconds, double left = -1.0);

private:
    std::FILE* out;
    bool terminal;
    int total;
    int tenthsShown = 0;        // plain lines: tenths of the frames reported so far
    double lastLine = 0.0;      // plain lines: seconds at the last one
    double lastDrawn = -1.0e9;  // bar: seconds at its last redraw
    bool barShown = false;
};

class CaptureRun {
public:
    explicit CaptureRun(const DemoOptions& options);

    // The whole capture: 0 when the file is complete, 1 when it could not be
    // written (message on standard error, nothing left behind), 128 + the
    // signal number when SIGINT or SIGTERM stopped it (the frames written so
    // far kept in the closed ".part", which options.resume goes on from).
    int run();

    DemoOptions options;
    std::FILE* messages = stderr;               // progress, the closing line and errors
    bool terminal;                              // messages go to a terminal: draw the bar
    std::function<void(int frame)> afterFrame;  // called after each frame is handed to the writer

    // Figures of the last run.
    int frames = 0;              // frames written
    double seconds = 0.0;        // wall time from the first frame to the closed file
    double renderSeconds = 0.0;  // of it, drawing frames and music (the run's thread)
    double writeSeconds = 0.0;   // encoding and writing (the writer's thread, beside the drawing)
    uint64_t bytes = 0;          // size of what was written
};

// Runs a capture with these options; the exit status of CaptureRun::run.
int runCapture(const DemoOptions& options);

// Renders the music of the capture that options describe (--start, --end,
// --fps) alone into options.musicOnlyPath: FLAC for a name ending in .flac
// (through the capture module), WAV for .wav. Its samples are those a
// capture of the whole stretch records, so parts recorded without music
// get their sound from it once. 0 when written; 1 when not (message on
// messages, nothing left behind).
int writeCaptureMusic(const DemoOptions& options, std::FILE* messages = stderr);
