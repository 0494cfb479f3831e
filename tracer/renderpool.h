// The threads that trace frames: created once for the whole run and reused by
// every frame. Every thread of a job, the calling one included, traces with a
// TraceContext of its own, kept from job to job (tracer/tracecontext.h). With
// one thread there are no worker threads: the calling thread runs the job
// with the first context.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tracer/tracecontext.h"

// Most threads a pool runs; larger requests are cut to it.
constexpr int MAX_RENDER_THREADS = 64;

// The number of online processors (at least 1, at most MAX_RENDER_THREADS).
int onlineProcessors();
// The calling thread's processor time in seconds.
double threadProcessorSeconds();

class RenderPool {
public:
    // threads - 1 worker threads are started here (threads is cut to 1..MAX_RENDER_THREADS).
    explicit RenderPool(int threads);
    // Stops and joins the workers.
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Threads that trace, the caller included.
    int threads() const { return static_cast<int>(workers.size()) + 1; }

    using Job = std::function<void(int index, TraceContext& context)>;
    // Calls job(i, context of the thread) once for every i in 0 .. count - 1,
    // in increasing order of hand-out, on all threads; returns when every
    // call has returned. The rays (and, when asked, the fills) the contexts
    // counted during the job are summed into rays (and fills).
    void run(int count, const Job& job, RayCounters& rays, FillCounters* fills = nullptr);
    // The calling thread's context (between jobs, for work of its own).
    TraceContext& callerContext() { return *contexts[0]; }
    // Processor time in seconds the calling thread has spent on the jobs' calls
    // since the pool was made: what tools/measure_serial counts as work that
    // the threads share.
    double callerJobSeconds() const { return jobSeconds; }

private:
    void workerMain(int lane);
    // Takes indices until none is left.
    void work(TraceContext& context);

    std::vector<std::thread> workers;
    std::vector<std::unique_ptr<TraceContext>> contexts;  // [0] the calling thread's, [i] worker i's

    std::mutex mutex;
    std::condition_variable wake;  // a new job or the end
    std::condition_variable done;  // the last worker finished its share
    unsigned generation = 0;       // counts jobs; a worker runs each once
    bool stopping = false;
    int busy = 0;  // workers still on the current job

    const Job* job = nullptr;
    int jobCount = 0;
    std::atomic<int> next{0};  // next index to hand out
    double jobSeconds = 0.0;   // see callerJobSeconds
};
