#pragma once

#include <string>

#include "core/util/ref_ptr.h"
#include "storage/rtstream/filter_rt_stream.h"

class ring_rt_stream;
class SVCDVolumePlan;

/// One information file of a Video CD or a Super Video CD, written into memory by its writer and served in
/// whole sectors of 2,048 bytes, the last one padded with zeros. A name that is none of the disc's
/// information files gives a stream that supports nothing.
class SVCD_nav_writer_rt_stream : public filter_rt_stream {
public:
    /// The plan's writers must have been built.
    SVCD_nav_writer_rt_stream(const SVCDVolumePlan& plan, const std::string& file_name);
    ~SVCD_nav_writer_rt_stream() override;

    /// Whether the name was one of the plan's files.
    bool HasFile() const { return ring_ != nullptr; }

private:
    ref_ptr<ring_rt_stream> ring_;
};
