// The capture module: MediaEncoder over FFmpeg's libraries (libavformat,
// libavcodec, libswscale, libswresample). Built as a shared module of its
// own and loaded by the program only when a capture to a video file starts.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "output/h264level.h"
#include "output/mediaencoder.h"

namespace {

// Rendering, not encoding, sets the pace of a capture, so a slower preset would gain little file
// size for the extra time.
constexpr const char* X264_PRESET = "faster";  // rendering, not encoding, sets the pace; a slower preset gains little
constexpr const char* X264_CRF = "18";         // constant quality that survives a video site's own re-encoding
constexpr int KEYFRAME_SECONDS = 2;            // a key frame every two seconds, for seeking
// Bits per second for the whole stereo AAC stream; set only for H.264 and AAC, as FLAC and PCM are
// lossless and take no bit rate.
constexpr int64_t AAC_BIT_RATE = 192000;
constexpr int FFV1_LEVEL = 3;          // slices and per-slice checksums
// Used when the encoder reports a variable frame size or no frame size at all, as PCM does; AAC
// keeps its own fixed size.
constexpr int ANY_SIZE_FRAMES = 1024;  // sound frames per packet for encoders that take any number
constexpr int STEREO = 2;
// writePicture copies width × 4 bytes of each source row when no conversion is needed.
constexpr int BYTES_PER_PIXEL = 4;
// 0x00RRGGBB words in memory order on a little-endian machine.
constexpr AVPixelFormat SOURCE_FORMAT = AV_PIX_FMT_BGR0;

// Names looked up with avcodec_find_encoder_by_name; a null video name means open adds no picture
// stream.
struct EncoderNames {
    const char* video;  // null: no picture stream
    const char* audio;
};

// PcmOnly, and any value outside the enum, fall through to the return after the switch, so every
// input yields an audio encoder name.
EncoderNames encoderNames(MediaCodecs codecs) {
    switch (codecs) {
        case MediaCodecs::H264Aac:
            return {"libx264", "aac"};
        case MediaCodecs::Ffv1Flac:
            return {"ffv1", "flac"};
        case MediaCodecs::FlacOnly:
            return {nullptr, "flac"};
        case MediaCodecs::PcmOnly:
            break;
    }
    return {nullptr, "pcm_s16le"};
}

// Turns a negative FFmpeg status into text for the error messages.
std::string avErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A codec that lists no formats is taken to accept any; otherwise its list, ended by
// AV_SAMPLE_FMT_NONE, must contain format.
bool supportsSampleFormat(const AVCodec* codec, AVSampleFormat format) {
    if (codec->sample_fmts == nullptr) return true;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == format) return true;
    return false;
}

// Everything FFmpeg allocates for one output file. open fills it step by step and returns at the
// first failure, so the destructor must cope with whatever stage was reached.
struct Streams {
    AVFormatContext* format = nullptr;
    // Set only once avformat_write_header succeeded; finish refuses to run without it.
    bool headerWritten = false;
    AVPacket* packet = nullptr;

    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    AVFrame* picture = nullptr;
    SwsContext* scaler = nullptr;  // null when the encoder takes the pixels as they are
    // The pts of the next picture, in the video time base of one frame; resume sets it to the
    // pictures it copied.
    int64_t pictures = 0;

    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* sound = nullptr;
    SwrContext* converter = nullptr;    // 16-bit interleaved to the encoder's sample format
    int soundFrameSize = 0;             // frames per encoder call
    std::vector<int16_t> pendingSound;  // interleaved frames short of a whole encoder call
    // The pts of the next sound call, in the audio time base of one sound frame.
    int64_t soundFrames = 0;

    ~Streams() {
        sws_freeContext(scaler);
        swr_free(&converter);
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format != nullptr) {
            // The file is closed only when the muxer writes through pb; finish closes it with
            // avio_closep, which leaves pb null, so it is never closed twice.
            if (format->pb != nullptr && !(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends one frame (null: the end) to an encoder and muxes every packet it has ready.
    bool encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string& error) {
        // A null frame puts the encoder into draining, after which the receive loop ends on
        // AVERROR_EOF.
        int status = avcodec_send_frame(codec, frame);
        if (status < 0) {
            error = "encoding failed: " + avErrorText(status);
            return false;
        }
        for (;;) {
            status = avcodec_receive_packet(codec, packet);
            // EAGAIN: the encoder wants more input before it gives another packet.
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
            if (status < 0) {
                error = "encoding failed: " + avErrorText(status);
                return false;
            }
            // Each picture lasts one frame time; some encoders leave that unsaid.
            if (codec == video && packet->duration == 0) packet->duration = 1;
            // Packet times come in the codec's time base; the muxer may have chosen another stream
            // time base when the header was written, so they are converted.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The call takes the packet's reference, so the same packet can receive the next one.
            status = av_interleaved_write_frame(format, packet);
            if (status < 0) {
                error = "writing failed: " + avErrorText(status);
                return false;
            }
        }
    }

    // Encodes frames (at most soundFrameSize, the size the sound buffer was allocated with) of
    // 16-bit interleaved stereo, converting them into the encoder's sample format.
    bool encodeSound(const int16_t* stereo, int frames, std::string& error) {
        // The encoder may still hold the previous call's buffer, so the frame is made writable
        // before it is overwritten.
        if (av_frame_make_writable(sound) < 0) {
            error = "out of memory";
            return false;
        }
        sound->nb_samples = frames;
        const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(stereo)};
        // Input and output rates are equal, so the converter should return exactly frames; any
        // other count is treated as a failure.
        if (swr_convert(converter, sound->data, frames, source, frames) != frames) {
            error = "sound conversion failed";
            return false;
        }
        // The pts counts sound frames since the file's start, which is the audio time base of one
        // sound frame.
        sound->pts = soundFrames;
        soundFrames += frames;
        return encode(audio, audioStream, sound, error);
    }
};

// One file written through FFmpeg's libraries.
class FfmpegEncoder final : public MediaEncoder {
public:
    bool open(const std::string& path, const MediaSettings& settings) override;
    bool resume(const std::string& path, const std::string& earlier, const MediaSettings& settings, int firstFrame,
                int64_t maxPictures, int64_t& pictures, int64_t& soundFrames) override;
    bool writePicture(const uint32_t* pixels, int pitch) override;
    bool writeSound(const int16_t* stereo, int frames) override;
    bool finish() override;
    const std::string& error() const override { return errorText; }

private:
    // Created anew by open; null before it, so writePicture, writeSound and finish return false
    // until a file is open.
    std::unique_ptr<Streams> streams;
    // The last failure's message, returned by error().
    std::string errorText;
};

// The name of the first encoder the linked libavcodec lacks, video before audio, or null when both
// are present; also handed out through MODULE_ENTRY.
const char* missingEncoder(MediaCodecs codecs) {
    const EncoderNames names = encoderNames(codecs);
    if (names.video != nullptr && avcodec_find_encoder_by_name(names.video) == nullptr) return names.video;
    if (avcodec_find_encoder_by_name(names.audio) == nullptr) return names.audio;
    return nullptr;
}

// Builds every encoder, stream and conversion first and touches the disk only at the end, then
// writes the header; any failure returns false with errorText set.
bool FfmpegEncoder::open(const std::string& path, const MediaSettings& settings) {
    // FFmpeg's libraries speak only of errors; the capture reports the rest itself.
    av_log_set_level(AV_LOG_ERROR);
    // A fresh Streams replaces, and frees, any left from an earlier open.
    streams = std::make_unique<Streams>();
    Streams& s = *streams;
    const EncoderNames names = encoderNames(settings.codecs);
    if (const char* missing = missingEncoder(settings.codecs)) {
        errorText = std::string("the encoder ") + missing + " is missing from this FFmpeg (libavcodec)";
        return false;
    }
    // settings.container names the muxer; the path is the file it will write.
    int status = avformat_alloc_output_context2(&s.format, nullptr, settings.container, path.c_str());
    if (status < 0) {
        errorText = std::string("no muxer for ") + settings.container + ": " + avErrorText(status);
        return false;
    }
    s.packet = av_packet_alloc();
    if (s.packet == nullptr) {
        errorText = "out of memory";
        return false;
    }
    // Muxers such as MP4 and Matroska want the codec setup in their header, so each encoder is
    // told before avcodec_open2 to put it in extradata instead of the stream.
    const bool globalHeader = (s.format->oformat->flags & AVFMT_GLOBALHEADER) != 0;

    if (names.video != nullptr) {
        const AVCodec* codec = avcodec_find_encoder_by_name(names.video);
        AVCodecContext* c = s.video = avcodec_alloc_context3(codec);
        if (c == nullptr) {
            errorText = "out of memory";
            return false;
        }
        c->width = settings.width;
        c->height = settings.height;
        // With a time base of one frame, each picture's pts is simply its frame index.
        c->time_base = AVRational{1, settings.fps};
        c->framerate = AVRational{settings.fps, 1};
        if (settings.codecs == MediaCodecs::H264Aac) {
            // 4:2:0 with the HD matrix, as every player and video site expects.
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            // For example 60 frames per second gives a key frame at most every 120 pictures.
            c->gop_size = KEYFRAME_SECONDS * settings.fps;
            // Limited range, to match the limited range asked of the scaler below.
            c->color_range = AVCOL_RANGE_MPEG;
            c->colorspace = AVCOL_SPC_BT709;
            c->color_primaries = AVCOL_PRI_BT709;
            c->color_trc = AVCOL_TRC_BT709;
            // 4:2:0 halves both sides.
            if (settings.width % 2 != 0 || settings.height % 2 != 0) {
                errorText = "H.264 (4:2:0) needs even sides, not " + std::to_string(settings.width) + "x" +
                            std::to_string(settings.height);
                return false;
            }
            // The lowest level that holds the size and rate (libx264 would
            // otherwise guess it from its own settings).
            c->level = h264LevelFor(settings.width, settings.height, settings.fps);
            // h264LevelFor gives 0 when no level fits; the capture then stops with a message
            // rather than letting libx264 pick.
            if (c->level == 0) {
                errorText = "no H.264 level holds " + std::to_string(settings.width) + "x" +
                            std::to_string(settings.height) + " at " + std::to_string(settings.fps) +
                            " frames per second";
                return false;
            }
            // Options of libx264 itself, set on its private data before the encoder is opened.
            av_opt_set(c->priv_data, "preset", X264_PRESET, 0);
            av_opt_set(c->priv_data, "crf", X264_CRF, 0);
        } else {
            // The pixels as they are: decoding gives them back bit for bit.
            c->pix_fmt = SOURCE_FORMAT;
            // FFV1 version 3, the one with slices and checksums.
            c->level = FFV1_LEVEL;
        }
        if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Only after this has the encoder settled its extradata and frame size, which the stream
        // and sound buffer below copy.
        status = avcodec_open2(c, codec, nullptr);
        if (status < 0) {
            errorText = std::string("cannot start the encoder ") + names.video + ": " + avErrorText(status);
            return false;
        }
        s.videoStream = avformat_new_stream(s.format, nullptr);
        // The stream's parameters, extradata included, are copied from the opened encoder.
        if (s.videoStream == nullptr || avcodec_parameters_from_context(s.videoStream->codecpar, c) < 0) {
            errorText = "out of memory";
            return false;
        }
        s.videoStream->time_base = c->time_base;
        s.videoStream->avg_frame_rate = c->framerate;

        // One picture frame, allocated once in the encoder's pixel format and reused for every
        // picture.
        s.picture = av_frame_alloc();
        if (s.picture == nullptr) {
            errorText = "out of memory";
            return false;
        }
        s.picture->format = c->pix_fmt;
        s.picture->width = c->width;
        s.picture->height = c->height;
        if (av_frame_get_buffer(s.picture, 0) < 0) {
            errorText = "out of memory";
            return false;
        }
        // Only H.264 needs a scaler; it changes the pixel format and keeps the size.
        if (c->pix_fmt != SOURCE_FORMAT) {
            s.scaler = sws_getContext(c->width, c->height, SOURCE_FORMAT, c->width, c->height, c->pix_fmt,
                                      SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
            if (s.scaler == nullptr) {
                errorText = "no conversion to the encoder's pixel format";
                return false;
            }
            // Full-range RGB in, limited-range BT.709 out, as the stream is labelled.
            constexpr int UNIT = 1 << 16;  // brightness 0, contrast and saturation 1
            // Source table default with full range (1), destination BT.709 with limited range (0),
            // then brightness, contrast and saturation.
            sws_setColorspaceDetails(s.scaler, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                     sws_getCoefficients(SWS_CS_ITU709), 0, 0, UNIT, UNIT);
        }
    }

    // No sound stream at all when the settings carry no audio; writeSound then fails.
    if (settings.audio) {
        const AVCodec* codec = avcodec_find_encoder_by_name(names.audio);
        AVCodecContext* c = s.audio = avcodec_alloc_context3(codec);
        if (c == nullptr) {
            errorText = "out of memory";
            return false;
        }
        c->sample_rate = settings.sampleRate;
        av_channel_layout_default(&c->ch_layout, STEREO);
        // 16-bit samples when the encoder takes them; otherwise its first listed format, which the
        // converter below fills.
        c->sample_fmt = supportsSampleFormat(codec, AV_SAMPLE_FMT_S16) ? AV_SAMPLE_FMT_S16 : codec->sample_fmts[0];
        // One sound frame per tick, so a sound call's pts is its first frame's index.
        c->time_base = AVRational{1, settings.sampleRate};
        if (settings.codecs == MediaCodecs::H264Aac) c->bit_rate = AAC_BIT_RATE;
        if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        status = avcodec_open2(c, codec, nullptr);
        if (status < 0) {
            errorText = std::string("cannot start the encoder ") + names.audio + ": " + avErrorText(status);
            return false;
        }
        s.audioStream = avformat_new_stream(s.format, nullptr);
        if (s.audioStream == nullptr || avcodec_parameters_from_context(s.audioStream->codecpar, c) < 0) {
            errorText = "out of memory";
            return false;
        }
        s.audioStream->time_base = c->time_base;

        // For example PCM, with no fixed frame size, is fed 1024 frames per call; AAC takes its
        // own frame_size.
        const bool anySize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 || c->frame_size <= 0;
        s.soundFrameSize = anySize ? ANY_SIZE_FRAMES : c->frame_size;
        s.sound = av_frame_alloc();
        if (s.sound == nullptr) {
            errorText = "out of memory";
            return false;
        }
        s.sound->format = c->sample_fmt;
        s.sound->sample_rate = c->sample_rate;
        // The buffer holds one whole call; encodeSound lowers nb_samples for the shorter last one.
        s.sound->nb_samples = s.soundFrameSize;
        if (av_channel_layout_copy(&s.sound->ch_layout, &c->ch_layout) < 0 || av_frame_get_buffer(s.sound, 0) < 0) {
            errorText = "out of memory";
            return false;
        }
        // Same layout and rate on both sides: only the sample format changes.
        if (swr_alloc_set_opts2(&s.converter, &c->ch_layout, c->sample_fmt, c->sample_rate, &c->ch_layout,
                                AV_SAMPLE_FMT_S16, c->sample_rate, 0, nullptr) < 0 ||
            swr_init(s.converter) < 0) {
            errorText = "no conversion to the encoder's sample format";
            return false;
        }
    }

    // Only now the file: a missing encoder leaves nothing behind.
    if (!(s.format->oformat->flags & AVFMT_NOFILE)) {
        // Opening here means any failure above leaves no file behind.
        status = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (status < 0) {
            errorText = "cannot write " + path + ": " + avErrorText(status);
            return false;
        }
    }
    AVDictionary* muxerOptions = nullptr;
    // MP4: the index goes to the front at the end, so a player can start before the download ends.
    if (std::strcmp(settings.container, "mp4") == 0) av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    // The muxer takes the options it knows from the dictionary; what remains is freed right after.
    status = avformat_write_header(s.format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (status < 0) {
        errorText = "cannot write " + path + ": " + avErrorText(status);
        return false;
    }
    s.headerWritten = true;
    return true;
}

// An earlier file opened for reading its packets; closed when it goes.
struct EarlierFile {
    AVFormatContext* format = nullptr;
    int video = -1;  // stream indexes, -1 when absent
    int audio = -1;
    ~EarlierFile() { avformat_close_input(&format); }

    bool open(const std::string& path, std::string& error) {
        // Closes any file already open, so a second open reads from the start.
        avformat_close_input(&format);
        const int status = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (status < 0) {
            error = "cannot read " + path + ": " + avErrorText(status);
            return false;
        }
        // av_find_best_stream returns a negative error when there is no such stream; callers test
        // for < 0.
        video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        return true;
    }
};

// Copies the whole pictures of a lossless ".part" (at most maxPictures) and the sound that belongs
// before them into a new file at path, then leaves the encoders ready to go on at the next
// picture; pictures and soundFrames report what was kept.
bool FfmpegEncoder::resume(const std::string& path, const std::string& earlier, const MediaSettings& settings,
                           int firstFrame, int64_t maxPictures, int64_t& pictures, int64_t& soundFrames) {
    // Zeroed first, so a failure reports nothing kept.
    pictures = soundFrames = 0;
    // A file cut off by a kill ends early: that is expected, not worth a word.
    av_log_set_level(AV_LOG_FATAL);
    EarlierFile input;
    if (!input.open(earlier, errorText)) return false;
    // Resuming works only for FFV1 and FLAC, with the same picture size and with sound exactly
    // when the settings ask for it.
    if (settings.codecs != MediaCodecs::Ffv1Flac || input.video < 0 ||
        input.format->streams[input.video]->codecpar->codec_id != AV_CODEC_ID_FFV1 ||
        input.format->streams[input.video]->codecpar->width != settings.width ||
        input.format->streams[input.video]->codecpar->height != settings.height ||
        (settings.audio != (input.audio >= 0))) {
        errorText = earlier + " is not a lossless capture of this size and sound";
        return false;
    }
    // First pass: the whole pictures there are, and the sound frames of each
    // sound packet, decoded (the file's millisecond times are too coarse to
    // count samples by). A file cut off by a kill ends where its last whole
    // packet does.
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    AVCodecContext* soundDecoder = nullptr;
    if (input.audio >= 0) {
        const AVCodecParameters* p = input.format->streams[input.audio]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(p->codec_id);
        soundDecoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
        // A decoder that cannot be set up is freed, leaving null, which the check below turns into
        // an error.
        if (soundDecoder != nullptr &&
            (avcodec_parameters_to_context(soundDecoder, p) < 0 || avcodec_open2(soundDecoder, codec, nullptr) < 0))
            avcodec_free_context(&soundDecoder);
    }
    if (packet == nullptr || decoded == nullptr || (input.audio >= 0 && soundDecoder == nullptr)) {
        av_packet_free(&packet);
        av_frame_free(&decoded);
        avcodec_free_context(&soundDecoder);
        errorText = "cannot read the sound of " + earlier;
        return false;
    }
    int64_t found = 0;
    std::vector<int64_t> soundPackets;  // sound frames of each sound packet, in order
    // The first pass stops at the end, at a read error or at the first corrupt packet, wherever
    // the cut-off file gives out.
    while (av_read_frame(input.format, packet) >= 0) {
        if (packet->flags & AV_PKT_FLAG_CORRUPT) {
            av_packet_unref(packet);
            break;
        }
        // Each video packet is counted as one picture.
        if (packet->stream_index == input.video) ++found;
        if (packet->stream_index == input.audio) {
            int64_t frames = 0;
            // A packet that fails to decode counts 0 frames, which the second pass takes as the
            // end of the usable sound.
            if (avcodec_send_packet(soundDecoder, packet) >= 0)
                while (avcodec_receive_frame(soundDecoder, decoded) == 0) frames += decoded->nb_samples;
            soundPackets.push_back(frames);
        }
        av_packet_unref(packet);
    }
    av_frame_free(&decoded);
    avcodec_free_context(&soundDecoder);
    found = std::min(found, maxPictures);
    // For example at 48000 Hz and 60 fps with firstFrame 90 and found 120: soundBefore is 72000
    // and soundLimit is 168000 − 72000 = 96000, the sound up to the first picture not kept, so new
    // sound follows on without gap or overlap.
    const int64_t soundBefore = static_cast<int64_t>(settings.sampleRate) * firstFrame / settings.fps;
    const int64_t soundLimit =
        static_cast<int64_t>(settings.sampleRate) * (firstFrame + found) / settings.fps - soundBefore;

    // The new file, then the kept packets in the order they were written.
    if (!open(path, settings)) {
        av_packet_free(&packet);
        return false;
    }
    Streams& s = *streams;
    av_log_set_level(AV_LOG_FATAL);
    if (!input.open(earlier, errorText)) {
        av_packet_free(&packet);
        return false;
    }
    const AVRational soundBase{1, settings.sampleRate};
    int64_t copied = 0, soundCopied = 0;
    size_t soundPacket = 0;
    // Once one sound packet is dropped, for decoding to nothing or for passing soundLimit, every
    // later one is dropped too, so the kept sound has no holes.
    bool soundWhole = true;  // the sound packets so far were all kept
    bool ok = true;
    while (ok && av_read_frame(input.format, packet) >= 0) {
        AVStream* from = input.format->streams[packet->stream_index];
        AVStream* to = nullptr;
        // Video packets past found and packets of any other stream are read and dropped.
        if (packet->stream_index == input.video && copied < found) {
            to = s.videoStream;
            ++copied;
        } else if (packet->stream_index == input.audio && s.audioStream != nullptr &&
                   soundPacket < soundPackets.size()) {
            const int64_t frames = soundPackets[soundPacket++];
            soundWhole = soundWhole && frames > 0 && soundCopied + frames <= soundLimit;
            if (soundWhole) {
                to = s.audioStream;
                // Exact times: the packet's first sound frame over the stream's time base.
                packet->pts = packet->dts = av_rescale_q(soundCopied, soundBase, from->time_base);
                soundCopied += frames;
            }
        }
        if (to != nullptr) {
            // The new stream's side data replaces the old (FLAC's closing header).
            av_packet_free_side_data(packet);
            av_packet_rescale_ts(packet, from->time_base, to->time_base);
            packet->stream_index = to->index;
            // The byte position in the old file means nothing in the new one.
            packet->pos = -1;
            const int status = av_interleaved_write_frame(s.format, packet);
            if (status < 0) {
                errorText = "writing failed: " + avErrorText(status);
                ok = false;
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // Back to the level open set, for the frames written from here on.
    av_log_set_level(AV_LOG_ERROR);
    if (!ok) return false;
    // The next picture's and sound call's pts continue straight after what was copied.
    s.pictures = pictures = copied;
    s.soundFrames = soundFrames = soundCopied;
    return true;
}

// pixels holds height rows of width 0x00RRGGBB words, pitch bytes apart; fails when the file has
// no video stream.
bool FfmpegEncoder::writePicture(const uint32_t* pixels, int pitch) {
    if (streams == nullptr || streams->video == nullptr) return false;
    Streams& s = *streams;
    // The encoder may still hold the previous picture's buffer.
    if (av_frame_make_writable(s.picture) < 0) {
        errorText = "out of memory";
        return false;
    }
    const uint8_t* source = reinterpret_cast<const uint8_t*>(pixels);
    if (s.scaler != nullptr) {
        const uint8_t* planes[1] = {source};
        const int strides[1] = {pitch};
        sws_scale(s.scaler, planes, strides, 0, s.video->height, s.picture->data, s.picture->linesize);
    } else {
        // Row by row, since the source pitch and the frame's padded line size can differ.
        for (int y = 0; y < s.video->height; ++y)
            std::memcpy(s.picture->data[0] + static_cast<ptrdiff_t>(y) * s.picture->linesize[0],
                        source + static_cast<ptrdiff_t>(y) * pitch,
                        static_cast<size_t>(s.video->width) * BYTES_PER_PIXEL);
    }
    // The pts is the picture's index, one frame time after the one before.
    s.picture->pts = s.pictures++;
    return s.encode(s.video, s.videoStream, s.picture, errorText);
}

// Buffers sound and encodes only whole calls. For example with 1024 frames per call and 800 frames
// given each time: the first call keeps 1600 samples and encodes nothing; the second has 3200,
// encodes one call of 2048 and keeps 1152 samples (576 frames).
bool FfmpegEncoder::writeSound(const int16_t* stereo, int frames) {
    if (streams == nullptr || streams->audio == nullptr) return false;
    Streams& s = *streams;
    s.pendingSound.insert(s.pendingSound.end(), stereo, stereo + static_cast<ptrdiff_t>(frames) * STEREO);
    const size_t callSamples = static_cast<size_t>(s.soundFrameSize) * STEREO;
    size_t used = 0;
    for (; s.pendingSound.size() - used >= callSamples; used += callSamples)
        if (!s.encodeSound(s.pendingSound.data() + used, s.soundFrameSize, errorText)) return false;
    // The encoded samples are removed only after the loop; a failure returns before that.
    s.pendingSound.erase(s.pendingSound.begin(), s.pendingSound.begin() + static_cast<ptrdiff_t>(used));
    return true;
}

// Sends the last sound, drains both encoders, writes the trailer and closes the file; needs the
// header written.
bool FfmpegEncoder::finish() {
    if (streams == nullptr || !streams->headerWritten) return false;
    Streams& s = *streams;
    // The last, shorter call of sound, then whatever the encoders still hold.
    if (s.audio != nullptr && !s.pendingSound.empty()) {
        // The leftover frames, fewer than one call, go as one shorter call.
        if (!s.encodeSound(s.pendingSound.data(), static_cast<int>(s.pendingSound.size() / STEREO), errorText))
            return false;
        s.pendingSound.clear();
    }
    // A null frame makes each encoder hand over the packets it still holds.
    if (s.video != nullptr && !s.encode(s.video, s.videoStream, nullptr, errorText)) return false;
    if (s.audio != nullptr && !s.encode(s.audio, s.audioStream, nullptr, errorText)) return false;
    // For MP4 with faststart, this is where the index is moved to the front.
    int status = av_write_trailer(s.format);
    if (status < 0) {
        errorText = "writing failed: " + avErrorText(status);
        return false;
    }
    if (!(s.format->oformat->flags & AVFMT_NOFILE)) {
        // Closing flushes what is still buffered, so a full disk can still show up here; pb is
        // left null for the destructor.
        status = avio_closep(&s.format->pb);
        if (status < 0) {
            errorText = "writing failed: " + avErrorText(status);
            return false;
        }
    }
    return true;
}

// The caller owns the encoder returned.
MediaEncoder* createEncoder() { return new FfmpegEncoder(); }

// The version, the factory and the missing-encoder check, in the order MediaModuleEntry declares
// them.
const MediaModuleEntry MODULE_ENTRY = {MEDIA_MODULE_VERSION, createEncoder, missingEncoder};

}  // namespace

// The one symbol the module exports (the build hides every other).
extern "C" __attribute__((visibility("default"))) const MediaModuleEntry* orvanel2_media_module() {
    // A pointer to a constant that lives as long as the module stays loaded.
    return &MODULE_ENTRY;
}
