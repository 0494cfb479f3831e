// The encoder interface between the program and its capture module. The
// module (built from output/ffmpeg/, linked with FFmpeg's libraries) exports
// one C function, MEDIA_MODULE_ENTRY, that hands out the table below; the
// program loads it with dlopen only when a capture to a video file starts,
// so the program itself links no FFmpeg library.
#pragma once

#include <cstdint>
#include <string>

// What goes into the file.
enum class MediaCodecs {
    H264Aac,   // H.264 (libx264, yuv420p) with AAC: small, plays everywhere
    Ffv1Flac,  // FFV1 (RGB) with FLAC: lossless
    PcmOnly,   // 16-bit PCM sound alone (WAV)
    FlacOnly,  // FLAC sound alone
};

struct MediaSettings {
    const char* container = "matroska";  // libavformat's muxer name: "mp4", "matroska", "wav", "flac"
    MediaCodecs codecs = MediaCodecs::H264Aac;
    int width = 0;  // picture size; no video stream for the sound-only codecs
    int height = 0;
    int fps = 60;       // pictures per second
    bool audio = true;  // a stereo sound stream
    int sampleRate = 44100;
};

// One file being written. Made by the module; deleting it closes an
// unfinished file as it stands.
class MediaEncoder {
public:
    virtual ~MediaEncoder() = default;
    // Finds the encoders, then creates the file at path and writes its
    // header. False with error() set; the file exists only if it got that far.
    virtual bool open(const std::string& path, const MediaSettings& settings) = 0;
    // Like open, then copies into the new file, without decoding, the
    // pictures of the file earlier (an unfinished or cut-off capture with
    // the same settings), at most maxPictures, and its sound up to where
    // they end: the sound frames of pictures 0 .. k − 1 are
    // sampleRate × (firstFrame + k) / fps − sampleRate × firstFrame / fps.
    // pictures and soundFrames tell how many were copied; the next picture
    // and sound written follow them.
    virtual bool resume(const std::string& path, const std::string& earlier, const MediaSettings& settings,
                        int firstFrame, int64_t maxPictures, int64_t& pictures, int64_t& soundFrames) = 0;
    // Encodes the next picture: width × height 0x00RRGGBB pixels, rows pitch bytes apart.
    virtual bool writePicture(const uint32_t* pixels, int pitch) = 0;
    // Encodes the next frames of interleaved 16-bit stereo.
    virtual bool writeSound(const int16_t* stereo, int frames) = 0;
    // Drains the encoders, writes the trailer and closes the file.
    virtual bool finish() = 0;
    // What went wrong last.
    virtual const std::string& error() const = 0;
};

// Raised whenever the table or the classes above change, so that a program
// never uses a module built from other headers.
constexpr int MEDIA_MODULE_VERSION = 3;

struct MediaModuleEntry {
    int version;  // MEDIA_MODULE_VERSION of the module's build
    // A new encoder (delete it when done).
    MediaEncoder* (*create)();
    // The name of the encoder these codecs need that the installed FFmpeg
    // lacks, or null when it has them all.
    const char* (*missingEncoder)(MediaCodecs codecs);
};

// The module's file name and the name of its one exported function, which
// returns the table.
constexpr const char* MEDIA_MODULE_FILE = "orvanel2-ffmpeg.so";
constexpr const char* MEDIA_MODULE_ENTRY = "orvanel2_media_module";
// The Debian package that installs the module and FFmpeg's libraries.
constexpr const char* MEDIA_MODULE_PACKAGE = "orvanel2-capture";
