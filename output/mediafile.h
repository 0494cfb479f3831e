// A video or sound file written through FFmpeg's libraries: 32-bit
// 0x00RRGGBB pictures and interleaved 16-bit stereo in, encoded and muxed
// into MP4, Matroska or WAV.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// What goes into the file.
enum class MediaCodecs {
    H264Aac,   // H.264 (libx264, yuv420p) with AAC: small, plays everywhere
    Ffv1Flac,  // FFV1 (RGB) with FLAC: lossless
    PcmOnly,   // 16-bit PCM sound alone (WAV)
};

struct MediaSettings {
    const char* container = "matroska";  // libavformat's muxer name: "mp4", "matroska", "wav"
    MediaCodecs codecs = MediaCodecs::H264Aac;
    int width = 0;  // picture size; no video stream for PcmOnly
    int height = 0;
    int fps = 60;       // pictures per second
    bool audio = true;  // a stereo sound stream
    int sampleRate = 44100;
};

class MediaFile {
public:
    MediaFile();
    ~MediaFile();  // an unfinished file is closed as it stands
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // Finds the encoders, then creates the file at path and writes its
    // header. False with error() set; the file exists only if it got that far.
    bool open(const std::string& path, const MediaSettings& settings);
    // Encodes the next picture: width × height pixels, rows pitch bytes apart.
    bool writePicture(const uint32_t* pixels, int pitch);
    // Encodes the next frames of interleaved 16-bit stereo.
    bool writeSound(const int16_t* stereo, int frames);
    // Drains the encoders, writes the trailer and closes the file.
    bool finish();

    const std::string& error() const { return errorText; }

    // The name of the encoder that is missing from the installed libavcodec,
    // or null when every encoder of these codecs is there.
    static const char* missingEncoder(MediaCodecs codecs);

private:
    struct Streams;
    std::unique_ptr<Streams> streams;
    std::string errorText;
};
