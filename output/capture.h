// Recording the show into a video file with its music: every frame drawn
// offline by the run's own frame code at a fixed frame rate, without a
// window and without the real-time clock, encoded on a second thread while
// the next frame renders.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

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

// The progress of a capture on standard error: a bar redrawn in place on a
// terminal, otherwise a line every tenth of the frames.
class CaptureProgress {
public:
    CaptureProgress(std::FILE* out, bool terminal, int total);
    // done frames of total after seconds of capturing.
    void update(int done, double seconds);
    // Ends the bar's line on a terminal.
    void endLine();

    // The bar: frames done of total, percent, frames per second, time left.
    static std::string barText(int done, int total, double seconds);
    // The plain line of the same figures.
    static std::string lineText(int done, int total, double seconds);

private:
    std::FILE* out;
    bool terminal;
    int total;
    int tenthsShown = 0;        // plain lines: tenths of the frames reported so far
    double lastDrawn = -1.0e9;  // bar: seconds at its last redraw
    bool barShown = false;
};

class CaptureRun {
public:
    explicit CaptureRun(const DemoOptions& options);

    // The whole capture: 0 when the file is complete, 1 when it could not be
    // written (message on standard error, nothing left behind), 128 + the
    // signal number when SIGINT or SIGTERM stopped it (nothing left behind).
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
