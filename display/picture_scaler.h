// Shows a picture on a larger display: the largest rectangle of the picture's
// aspect ratio that fits, centred between black bars. A whole-number
// enlargement repeats every pixel; any other size is filtered bilinearly.
// Pixels are 32-bit 0x00RRGGBB words, the top byte 0.
#pragma once

#include <cstdint>
#include <vector>

// A rectangle of the display, in pixels.
struct ScaleRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest rectangle of the picture's aspect ratio inside the display,
// centred (the odd pixel of a bar goes to the right or the bottom).
ScaleRect fitPicture(int pictureWidth, int pictureHeight, int displayWidth, int displayHeight);

class PictureScaler {
public:
    // Prepares for a picture of this size on a display of this size.
    void configure(int pictureWidth, int pictureHeight, int displayWidth, int displayHeight);
    // Draws the picture onto the whole display: the bars black, the picture
    // scaled into rect. Pitches are row lengths in bytes.
    void scale(const uint32_t* picture, int picturePitch, uint32_t* display, int displayPitch);

    ScaleRect rect;  // where the picture lies on the display
    int factor = 0;  // the whole-number enlargement, 0 when the picture is filtered
    int pictureWidth = 0;
    int pictureHeight = 0;
    int displayWidth = 0;
    int displayHeight = 0;

private:
    // One source position per output column or row: the two neighbours and
    // the weight of the second, 0..FILTER_ONE.
    struct Tap {
        int first;
        int second;
        uint32_t weight;
    };
    static std::vector<Tap> taps(int from, int to);

    void blackBars(uint32_t* display, int displayPitch) const;
    void replicate(const uint32_t* picture, int picturePitch, uint32_t* display, int displayPitch) const;
    void filter(const uint32_t* picture, int picturePitch, uint32_t* display, int displayPitch);
    // Row y of the picture filtered across to rect.width pixels, kept in one of two row buffers.
    const uint32_t* widenedRow(const uint32_t* picture, int picturePitch, int y);

    // Across, per output column: the left neighbour (the right one is the
    // next pixel; at the right edge the left one steps back and the weight
    // is whole) and the right one's weight, once per byte of a pixel.
    std::vector<int> columnLeft;
    std::vector<uint16_t> columnWeights;
    std::vector<Tap> rows;  // rect.height taps into the picture's rows
    std::vector<uint32_t> widened[2];
    int widenedY[2] = {-1, -1};  // picture row held by each buffer
    int nextBuffer = 0;
};
