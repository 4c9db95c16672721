#pragma once

#include <string_view>

#include "core/util/ref_ptr.h"
#include "storage/rtstream/filter_rt_stream.h"

class CVolumePlan;

/// The bytes of one IFO or BUP file, as the plan has them when the stream is made.
class dvd_nav_writer_rt_stream : public filter_rt_stream {
public:
    /// `file_name` is "VIDEO_TS.IFO", "VTS_01_0.BUP" or the like; with any other kind of name the stream
    /// supports nothing. With `sector_headers`, each sector of an encrypted disc follows its CPR_MAI.
    dvd_nav_writer_rt_stream(const CVolumePlan& plan, std::string_view file_name, bool sector_headers);

private:
    ref_ptr<rt_stream> source_;
};
