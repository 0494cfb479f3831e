// A video or sound file written through the capture module: 32-bit
// 0x00RRGGBB pictures and interleaved 16-bit stereo in, encoded and muxed
// into MP4, Matroska, FLAC or WAV by FFmpeg's libraries inside the module.
// The module is loaded on first use, from the folders of mediaModuleFolders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/mediaencoder.h"

// Where the module is looked for, in order: the folder named by the
// environment variable ORVANEL2_MODULE_DIR alone when it is set; otherwise
// the installed module folder relative to the program's folder (programDir),
// lib/orvanel2 under the program's folder (the build folder), then the
// configured installed folder.
std::vector<std::string> mediaModuleFolders(const std::string& programDir);

class MediaFile {
public:
    MediaFile();
    ~MediaFile();  // an unfinished file is closed as it stands
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // Loads the module if need be, finds the encoders, then creates the file
    // at path and writes its header. False with error() set; the file exists
    // only if it got that far.
    bool open(const std::string& path, const MediaSettings& settings);
    // Like open, then copies the pictures and sound of the capture earlier
    // (see MediaEncoder::resume); pictures and soundFrames tell how many.
    bool resume(const std::string& path, const std::string& earlier, const MediaSettings& settings, int firstFrame,
                int64_t maxPictures, int64_t& pictures, int64_t& soundFrames);
    // Encodes the next picture: width × height pixels, rows pitch bytes apart.
    bool writePicture(const uint32_t* pixels, int pitch);
    // Encodes the next frames of interleaved 16-bit stereo.
    bool writeSound(const int16_t* stereo, int frames);
    // Drains the encoders, writes the trailer and closes the file.
    bool finish();

    const std::string& error() const { return errorText; }

    // Loads the module once per process (later calls give the first answer).
    // False with a one-line reason in error when it is missing or does not
    // load (such as a library of FFmpeg it needs that is not installed).
    static bool loadModule(std::string& error);
    // The name of the encoder that is missing from the installed libavcodec,
    // or null when every encoder of these codecs is there; the module's file
    // name when the module does not load.
    static const char* missingEncoder(MediaCodecs codecs);

private:
    std::unique_ptr<MediaEncoder> encoder;
    std::string errorText;
};
