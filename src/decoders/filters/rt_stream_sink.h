#pragma once

#include <mutex>

#include "decoders/graph/renderer_filter.h"
#include "decoders/graph/source_facets.h"

namespace DirectShow {

/// Writes the payload of every sample it takes into its target byte stream, as it comes, and notes the
/// times it covered. It takes audio or video, or once told, only the one.
class RTStreamSink : public RendererFilter, public IRTStreamSink {
public:
    RTStreamSink();

    Status SetTarget(rt_stream* target) override;
    Status TakeVideoOnly() override;
    Status TakeAudioOnly() override;
    Status GetTimeRange(std::int64_t& start, std::int64_t& stop) override;
    Status GetWritePosition(std::int64_t& position) override;

    Status Pause() override;

protected:
    Status CheckInputType(const MediaType& type) const override;
    void Render(MediaSample& sample) override;
    bool FollowsClock() const override { return false; }

private:
    enum class Takes { Both, Video, Audio };

    mutable std::mutex mutex_;
    rt_stream* target_ = nullptr;
    /// Once a write has failed, the target takes nothing more, so that it keeps the failure.
    bool target_failed_ = false;
    Takes takes_ = Takes::Both;
    bool has_range_ = false;
    std::int64_t start_ = 0;
    std::int64_t stop_ = 0;
};

}  // namespace DirectShow
