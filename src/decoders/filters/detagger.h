#pragma once

#include "decoders/filters/pass_through_filter.h"

namespace DirectShow {

/// "Encrypt/Tag": stands between a recorded-TV source and what takes its streams. A recording that is
/// neither encrypted nor tagged against copying passes through it untouched; the source refuses the
/// others when it loads them, since their protection cannot be lifted here.
class Detagger : public PassThroughFilter {
public:
    Detagger();

protected:
    Status CheckInputType(const MediaType& type) const override;
    Status Transform(MediaSample& sample) override;
};

}  // namespace DirectShow
