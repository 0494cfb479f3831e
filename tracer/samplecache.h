// The block renderer's cache of traced grid points, kept only as large as the
// renderer needs. The screen is cut into chunks of whole rows of blocks
// (about TARGET_CHUNKS, or CHUNKS_PER_THREAD per tracing thread when that is
// more), each traced by one thread from top to bottom. Grid rows inside a chunk are
// seen by that thread alone: it keeps them in a window of its own of one row
// of blocks (blockSize + 1 grid rows), each grid row taking over the window
// row of the one blockSize + 1 rows above it, which no later block needs.
// Grid rows on the edge between two chunks are shared: the first thread to
// need a point claims it, traces it and publishes it; another thread asking
// meanwhile waits for it. Either way a point is traced at most once per frame.
#pragma once

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "core/vecmath.h"
#include "tracer/pixelsample.h"

class SampleCache {
public:
    static constexpr int TARGET_CHUNKS = 32;  // enough to share out among a few threads, few edges to keep
    // Rows of blocks differ greatly in cost; with this many chunks per thread
    // the last ones taken are small enough to keep every thread busy to the
    // end of the frame.
    static constexpr int CHUNKS_PER_THREAD = 8;
    static constexpr int MAX_LANES = 64;  // windows: the calling thread and the pool's workers

    // The chunks wanted for a walk shared by this many threads.
    static int chunksFor(int threads) { return std::max(TARGET_CHUNKS, CHUNKS_PER_THREAD * threads); }

    // Forgets everything; grid of (width + 1) x (height + 1) points.
    void configure(int width, int height);
    // Before the samples of a frame drawn with blocks of blockSize pixels:
    // lays the chunks out for that size and forgets every sample.
    void startFrame(int blockSize);
    // Lays the chunks out for about `chunks` chunks from now on (forgetting
    // every sample when that changes the layout); before a frame's walk.
    void setTargetChunks(int chunks);
    // No sample traced so far counts from now on.
    void forget() { ++frame; }

    // Grid rows per chunk (the shared rows lie at its multiples and at the last
    // row), and the block size they were laid out for.
    int chunkRows() const { return rowsPerChunk; }
    int blockSize() const { return layoutBlockSize; }
    // Chunks of the screen.
    int chunkCount() const { return sharedRowCount - 1; }

    // The sample of grid point (x, y) for this frame: the cached one, or
    // trace() stored for the rest of the frame. lane: the tracing context's
    // (0 for the calling thread, 1, 2, ... for a pool's workers).
    template <class Trace>
    PixelSample sample(int x, int y, int lane, const Trace& trace);

    // The sample of (x, y) if this frame traced it and the cache still holds
    // it (a grid row inside a chunk stays only while its row of blocks is
    // drawn), else null.
    const PixelSample* find(int x, int y) const;

private:
    // A thread's grid rows inside chunks: grid row y in window row y % rows.
    struct Window {
        int rows = 0;
        std::unique_ptr<PixelSample[]> samples;  // rows x (width + 1)
        std::unique_ptr<int[]> stamps;           // == the row's epoch: traced for the grid row it holds now
        std::unique_ptr<int[]> gridRow;          // grid row each window row holds, -1 none
        std::unique_ptr<int[]> rowFrame;         // frame in which it took that grid row
        std::unique_ptr<int[]> rowEpoch;         // counts the grid rows it held
        int epoch = 0;
    };

    // Index of the shared row for grid row y, -1 when y lies inside a chunk.
    int sharedIndex(int y) const {
        if (y % rowsPerChunk == 0) return y / rowsPerChunk;
        return y == height ? sharedRowCount - 1 : -1;
    }
    // The lane's window, holding grid row y in its row r (= y % rows) for
    // this frame; allocated and the row taken over when needed.
    Window* windowFor(int lane, int y, int r) {
        Window* w = windows[lane].get();
        if (w != nullptr && w->gridRow[r] == y && w->rowFrame[r] == frame) return w;
        return takeWindowRow(lane, y, r);
    }
    Window* takeWindowRow(int lane, int y, int r);
    void layOut(int blockSize);

    int width = 0, height = 0;
    int rowsPerChunk = 0;
    int layoutBlockSize = 0;
    int targetChunks = TARGET_CHUNKS;
    int windowRows = 0;  // blockSize + 1
    int sharedRowCount = 0;
    int frame = 1;                          // shared stamps: frame ready, -frame claimed
    std::unique_ptr<PixelSample[]> shared;  // sharedRowCount rows of (width + 1)
    std::unique_ptr<int[]> sharedStamps;    // read and written atomically
    // Per grid row: its shared row index (sharedIndex), or -1 - its window
    // row when it lies inside a chunk; saves two divisions per sample.
    std::unique_ptr<int[]> rowPlace;
    std::unique_ptr<Window> windows[MAX_LANES];
};

template <class Trace>
PixelSample SampleCache::sample(int x, int y, int lane, const Trace& trace) {
    const int row = rowPlace[y];
    if (row < 0) {
        // Inside a chunk: only this thread's window holds the row.
        const int r = -1 - row;
        Window* w = windowFor(lane, y, r);
        const int epoch = w->rowEpoch[r];
        const int i = r * (width + 1) + x;
        if (w->stamps[i] == epoch) return w->samples[i];
        const PixelSample s = trace();
        w->samples[i] = s;
        w->stamps[i] = epoch;
        return s;
    }
    // On a chunk edge: claim, trace and publish, or wait for whoever claimed it.
    const int i = row * (width + 1) + x;
    int* stamp = &sharedStamps[i];
    const int ready = frame, claimed = -frame;
    for (;;) {
        int seen = __atomic_load_n(stamp, __ATOMIC_ACQUIRE);
        if (seen == ready) return shared[i];
        if (seen == claimed) {
            std::this_thread::yield();
            continue;
        }
        if (__atomic_compare_exchange_n(stamp, &seen, claimed, false, __ATOMIC_ACQUIRE, __ATOMIC_ACQUIRE)) break;
    }
    const PixelSample s = trace();
    shared[i] = s;
    __atomic_store_n(stamp, ready, __ATOMIC_RELEASE);
    return s;
}
