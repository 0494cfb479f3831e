#include "tracer/renderpool.h"

#include <unistd.h>

#include <algorithm>

int onlineProcessors() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n < 1) return 1;
    return static_cast<int>(std::min<long>(n, MAX_RENDER_THREADS));
}

RenderPool::RenderPool(int threads) {
    const int count = std::min(std::max(threads, 1), MAX_RENDER_THREADS);
    for (int i = 1; i < count; ++i) {
        lanes.push_back(std::make_unique<TraceLane>());
        lanes.back()->index = i;
    }
    for (int i = 1; i < count; ++i) workers.emplace_back(&RenderPool::workerMain, this, i - 1);
}

RenderPool::~RenderPool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : workers) t.join();
}

void RenderPool::run(int count, const Job& j, RayCounters& rays) {
    if (workers.empty()) {
        for (int i = 0; i < count; ++i) j(i);
        return;
    }
    // Serial here: every lane gets room for the objects built since the last job.
    for (std::unique_ptr<TraceLane>& lane : lanes) {
        lane->fit();
        lane->rays = RayCounters();
    }
    callerLane.fit();
    callerLane.rays = RayCounters();
    {
        std::lock_guard<std::mutex> lock(mutex);
        job = &j;
        jobCount = count;
        next.store(0, std::memory_order_relaxed);
        busy = static_cast<int>(workers.size());
        ++generation;
    }
    wake.notify_all();
    TraceLane* const serial = currentLane;
    currentLane = &callerLane;
    work();
    currentLane = serial;
    {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return busy == 0; });
        job = nullptr;
    }
    rays.add(callerLane.rays);
    for (const std::unique_ptr<TraceLane>& lane : lanes) rays.add(lane->rays);
}

void RenderPool::work() {
    for (;;) {
        const int i = next.fetch_add(1, std::memory_order_relaxed);
        if (i >= jobCount) return;
        (*job)(i);
    }
}

void RenderPool::workerMain(int lane) {
    currentLane = lanes[static_cast<size_t>(lane)].get();
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping) return;
            seen = generation;
        }
        work();
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (--busy == 0) done.notify_one();
        }
    }
}
