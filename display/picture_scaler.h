// Shows a picture on a larger display: the largest rectangle of the picture's
// aspect ratio that fits, centred between black bars. A whole-number
// enlargement repeats every pixel; any other size is filtered bilinearly.
// Pixels are 32-bit 0x00RRGGBB words, the top byte 0.
#pragma once

#include <cstdint>
#include <vector>

class RenderPool;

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
    // scaled into rect. Pitches are row lengths in bytes. The display's rows
    // are shared out in bands among pool's threads (null: the calling thread
    // alone); the pixels are the same for any number of threads.
    void scale(const uint32_t* picture, int picturePitch, uint32_t* display, int displayPitch,
               RenderPool* pool = nullptr);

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

    // Two picture rows filtered across to rect.width pixels, and which rows
    // they are: one pair for each thread.
    struct WidenedRows {
        std::vector<uint32_t> rows[2];
        int y[2] = {-1, -1};
    };

    // Display rows top .. bottom - 1: the bars black, the picture repeated or filtered.
    void scaleRows(const uint32_t* picture, int picturePitch, uint32_t* display, int displayPitch, int top, int bottom,
                   WidenedRows& widened) const;
    // Row y of the picture filtered across, kept in one of widened's two rows.
    const uint32_t* widenedRow(const uint32_t* picture, int picturePitch, int y, WidenedRows& widened) const;

    // Across, per output column: the left neighbour (the right one is the
    // next pixel; at the right edge the left one steps back and the weight
    // is whole) and the right one's weight, once per byte of a pixel.
    std::vector<int> columnLeft;
    std::vector<uint16_t> columnWeights;
    std::vector<Tap> rows;             // rect.height taps into the picture's rows
    std::vector<WidenedRows> widened;  // of each thread
};
