#pragma once

#include <memory>

namespace platform::media {

/// Threads that work on the rows of a picture side by side, each on a band of them, started once and kept
/// for every picture; the calling thread works on the first band.
class RowBands {
public:
    /// Bands for `threads` threads, the caller's among them: one works alone.
    explicit RowBands(int threads);
    RowBands(const RowBands&) = delete;
    RowBands& operator=(const RowBands&) = delete;
    ~RowBands();

    /// Calls `work(first, end)` for bands that cover rows 0 to `rows` between them, and returns once every
    /// band is done. `work` must not throw.
    template <typename Work>
    void Run(int rows, const Work& work) {
        RunBands(
            rows,
            [](const void* context, int first, int end) { (*static_cast<const Work*>(context))(first, end); },
            &work);
    }

private:
    using Call = void (*)(const void* context, int first, int end);
    void RunBands(int rows, Call call, const void* context);
    /// Asks the threads to end, and waits for them.
    void Stop();

    struct Workers;
    std::unique_ptr<Workers> workers_;
};

}  // namespace platform::media
