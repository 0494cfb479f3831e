/*
 * Lays out and looks up the grid-point cache. layOut cuts the grid rows into chunks of whole block
 * rows and records, for each grid row, whether it sits in the shared edge rows or in a lane's
 * window. takeWindowRow creates windows lazily and hands rows over to new grid rows. find reads
 * either store without tracing. Stamps compared with frame and with each window row's epoch decide
 * what counts, so a new frame needs no clearing.
 */
#include "tracer/samplecache.h"

#include <algorithm>

namespace {
constexpr int DEFAULT_BLOCK_SIZE = 4;  // the show's blocks, until a frame says otherwise
}

void SampleCache::configure(int width_, int height_) {
    width = width_;
    height = height_;
    layOut(DEFAULT_BLOCK_SIZE);
}

void SampleCache::startFrame(int blockSize) {
    // A zero or negative size falls back to the default. The layout is rebuilt only when the size
    // changes.
    const int size = blockSize > 0 ? blockSize : DEFAULT_BLOCK_SIZE;
    if (size != layoutBlockSize) layOut(size);
    forget();
}

void SampleCache::setTargetChunks(int chunks) {
    const int wanted = std::max(1, chunks);
    if (wanted == targetChunks) return;
    targetChunks = wanted;
    if (layoutBlockSize > 0) layOut(layoutBlockSize);
}

void SampleCache::layOut(int blockSize) {
    layoutBlockSize = blockSize;
    const int blockRows = height > 0 ? (height + blockSize - 1) / blockSize : 1;
    // For example, height 480 with blockSize 4 gives 120 block rows; with 32 target chunks that is
    // 4 block rows, so 16 grid rows per chunk.
    rowsPerChunk = std::max(1, (blockRows + targetChunks - 1) / targetChunks) * blockSize;
    windowRows = blockSize + 1;
    // Windows are dropped because their row count depends on the block size; they are rebuilt on
    // first use.
    for (std::unique_ptr<Window>& w : windows) w.reset();
    shared.reset();
    sharedStamps.reset();
    rowPlace.reset();
    sharedRowCount = 0;
    if (width <= 0 || height <= 0) return;
    // The top row of every chunk, and the bottom row of the last one.
    sharedRowCount = (height + rowsPerChunk - 1) / rowsPerChunk + 1;
    // Continuing the example: 30 chunks give 31 shared rows, for grid rows 0, 16, ..., 480.
    const size_t count = static_cast<size_t>(sharedRowCount) * static_cast<size_t>(width + 1);
    shared.reset(new PixelSample[count]);
    // Zeroed stamps match neither frame nor -frame while frame stays at 1 or above, so nothing
    // reads as traced.
    sharedStamps.reset(new int[count]());
    rowPlace.reset(new int[static_cast<size_t>(height) + 1]);
    for (int y = 0; y <= height; ++y) {
        const int row = sharedIndex(y);
        // For example, y 5 with 5 window rows is stored as -1; sample decodes it back as -1 - row.
        rowPlace[y] = row >= 0 ? row : -1 - y % windowRows;
    }
}

SampleCache::Window* SampleCache::takeWindowRow(int lane, int y, int r) {
    std::unique_ptr<Window>& slot = windows[lane];
    if (slot == nullptr) {
        slot = std::make_unique<Window>();
        Window& w = *slot;
        w.rows = windowRows;
        const size_t count = static_cast<size_t>(windowRows) * static_cast<size_t>(width + 1);
        w.samples.reset(new PixelSample[count]);
        w.stamps.reset(new int[count]());
        w.gridRow.reset(new int[static_cast<size_t>(windowRows)]);
        w.rowFrame.reset(new int[static_cast<size_t>(windowRows)]());
        w.rowEpoch.reset(new int[static_cast<size_t>(windowRows)]());
        for (int i = 0; i < windowRows; ++i) w.gridRow[i] = -1;
    }
    Window& w = *slot;
    if (w.gridRow[r] != y || w.rowFrame[r] != frame) {
        // The row takes over from a grid row no block needs any more (or one
        // of an earlier frame): nothing in it counts.
        w.gridRow[r] = y;
        w.rowFrame[r] = frame;
        // A fresh epoch makes every stamp in the row stale at once.
        w.rowEpoch[r] = ++w.epoch;
    }
    return &w;
}

const PixelSample* SampleCache::find(int x, int y) const {
    if (x < 0 || x > width || y < 0 || y > height || rowsPerChunk == 0) return nullptr;
    const int row = sharedIndex(y);
    if (row >= 0) {
        const int i = row * (width + 1) + x;
        // The acquire pairs with the release store in sample, so a ready stamp means the sample is
        // fully written. A claimed stamp still reads as absent.
        return __atomic_load_n(&sharedStamps[i], __ATOMIC_ACQUIRE) == frame ? &shared[i] : nullptr;
    }
    // Any lane's window may hold the row. A window row that has moved on to another grid row fails
    // the gridRow test.
    for (const std::unique_ptr<Window>& w : windows) {
        if (w == nullptr) continue;
        const int r = y % w->rows;
        const int i = r * (width + 1) + x;
        if (w->gridRow[r] == y && w->rowFrame[r] == frame && w->stamps[i] == w->rowEpoch[r]) return &w->samples[i];
    }
    return nullptr;
}
