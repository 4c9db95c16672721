#include "platform/media/row_bands.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::media {

struct RowBands::Workers {
    std::mutex mutex;
    std::condition_variable started;
    std::condition_variable finished;
    /// Counts the runs, so that a worker starts on each once.
    std::uint64_t run = 0;
    bool stopping = false;
    /// Bands of the current run that are not done yet.
    int busy = 0;
    int rows = 0;
    Call call = nullptr;
    const void* context = nullptr;
    int bands = 1;
    std::vector<std::thread> threads;

    // Band `band` of `bands`: rows in proportion, so that they differ by one at most.
    void Band(int band) const {
        const int first = int(std::int64_t{rows} * band / bands);
        const int end = int(std::int64_t{rows} * (band + 1) / bands);
        if (first < end) call(context, first, end);
    }

    void Work(int band) {
        std::uint64_t done = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            started.wait(lock, [&] { return stopping || run != done; });
            if (stopping) return;
            done = run;
            lock.unlock();
            Band(band);
            lock.lock();
            if (--busy == 0) finished.notify_one();
        }
    }
};

RowBands::RowBands(int threads) : workers_(std::make_unique<Workers>()) {
    workers_->bands = threads > 1 ? threads : 1;
    try {
        workers_->threads.reserve(std::size_t(workers_->bands - 1));
        for (int band = 1; band < workers_->bands; ++band)
            workers_->threads.emplace_back([this, band] { workers_->Work(band); });
    } catch (const std::exception&) {
        // Without the threads that it asked for, the caller works on every row alone.
        Stop();
        workers_->bands = 1;
    }
}

RowBands::~RowBands() { Stop(); }

void RowBands::Stop() {
    {
        const std::lock_guard lock(workers_->mutex);
        workers_->stopping = true;
    }
    workers_->started.notify_all();
    for (std::thread& thread : workers_->threads) thread.join();
    workers_->threads.clear();
}

void RowBands::RunBands(int rows, Call call, const void* context) {
    Workers& workers = *workers_;
    if (workers.bands == 1) {
        if (rows > 0) call(context, 0, rows);
        return;
    }
    {
        const std::lock_guard lock(workers.mutex);
        workers.rows = rows;
        workers.call = call;
        workers.context = context;
        workers.busy = workers.bands - 1;
        ++workers.run;
    }
    workers.started.notify_all();
    workers.Band(0);
    std::unique_lock lock(workers.mutex);
    workers.finished.wait(lock, [&] { return workers.busy == 0; });
}

}  // namespace platform::media
