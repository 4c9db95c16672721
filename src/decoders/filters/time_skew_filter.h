#pragma once

#include <atomic>

#include "decoders/filters/pass_through_filter.h"
#include "decoders/graph/timing_facets.h"

namespace DirectShow {

/// Moves sound in time: its setting is added to the start and stop of every sample that passes.
class TimeSkewFilter : public PassThroughFilter, public IAudioTimeSkew, public ITimeSkewControl {
public:
    TimeSkewFilter();

    Status SetSkew(std::int64_t skew) override;
    Status GetSkew(std::int64_t& skew) override;
    Status SetTimeSkew(double seconds) override;

protected:
    Status CheckInputType(const MediaType& type) const override;
    Status Transform(MediaSample& sample) override;

private:
    std::atomic<std::int64_t> skew_ = 0;
};

}  // namespace DirectShow
