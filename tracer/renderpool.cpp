/*
 * Runs indexed jobs on a fixed set of threads. The constructor gives each lane its own
 * TraceContext and starts workers for lanes 1 and up; the caller keeps lane 0. run publishes the
 * job under the mutex and bumps generation to wake the workers, then works alongside them, each
 * thread pulling indices from one atomic counter. When the last worker finishes it signals done,
 * and run then sums every context's counters.
 */
#include "tracer/renderpool.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>

int onlineProcessors() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on error; any count below 1 falls back to one thread.
    if (n < 1) return 1;
    return static_cast<int>(std::min<long>(n, MAX_RENDER_THREADS));
}

double threadProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Only this thread's processor time; for example, 2 s and 500000000 ns give 2.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1.0e-9;
}

RenderPool::RenderPool(int threads) {
    const int count = std::min(std::max(threads, 1), MAX_RENDER_THREADS);
    for (int i = 0; i < count; ++i) {
        contexts.push_back(std::make_unique<TraceContext>());
        contexts.back()->lane = i;
    }
    // Lane 0 gets no thread because the caller takes part in every job with that context.
    for (int i = 1; i < count; ++i) workers.emplace_back(&RenderPool::workerMain, this, i);
}

RenderPool::~RenderPool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : workers) t.join();
}

void RenderPool::run(int count, const Job& j, RayCounters& rays, FillCounters* fills) {
    for (std::unique_ptr<TraceContext>& context : contexts) context->resetCounters();
    const double start = threadProcessorSeconds();
    if (workers.empty()) {
        for (int i = 0; i < count; ++i) j(i, *contexts[0]);
        // Only the caller's own processor time on its share is added, never the workers'.
        jobSeconds += threadProcessorSeconds() - start;
        rays.add(contexts[0]->counted());
        if (fills != nullptr) fills->add(contexts[0]->fills);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        job = &j;
        jobCount = count;
        next.store(0, std::memory_order_relaxed);
        // busy counts workers only; the caller's share ends when its work call returns.
        busy = static_cast<int>(workers.size());
        ++generation;
    }
    wake.notify_all();
    work(*contexts[0]);
    jobSeconds += threadProcessorSeconds() - start;
    {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return busy == 0; });
        job = nullptr;
    }
    for (const std::unique_ptr<TraceContext>& context : contexts) {
        rays.add(context->counted());
        if (fills != nullptr) fills->add(context->fills);
    }
}

void RenderPool::work(TraceContext& context) {
    for (;;) {
        // Relaxed is enough because job and jobCount were set under the mutex each thread locked
        // before arriving here. fetch_add hands out each index exactly once.
        const int i = next.fetch_add(1, std::memory_order_relaxed);
        if (i >= jobCount) return;
        (*job)(i, context);
    }
}

void RenderPool::workerMain(int lane) {
    TraceContext& context = *contexts[static_cast<size_t>(lane)];
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Waiting on a changed generation rather than on the notify lets a late worker still
            // see the job. Updating seen means a worker runs each job once.
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping) return;
            seen = generation;
        }
        work(context);
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (--busy == 0) done.notify_one();
        }
    }
}
