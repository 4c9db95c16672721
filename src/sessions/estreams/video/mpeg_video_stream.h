#pragma once

#include "core/util/clock_ticks.h"
#include "schema/e_video_format_type.h"
#include "sessions/estreams/dvd_base_stream.h"

/// The base of the kinds of stream that hold MPEG pictures. An access unit is one coded picture with the
/// headers in front of it, and units come in decoding order.
class MPEGVideoStream : public DVDBaseStream {
public:
    using DVDBaseStream::DVDBaseStream;

    bool IsNavigable() const override { return !IsMissing() && HasMedia(); }
    std::uint32_t BitRate() override;
    std::unique_ptr<EditorBase> GetParamEditor() const override;
    std::string GetDataFileExtension() const override { return "mpg"; }

    /// In seconds; 0 while the frame rate is not known.
    double GetFieldDuration() const;
};

/// The base of the kinds that hold moving pictures. A presentation entry is a group of pictures.
class MPEGMotionVideoStream : public MPEGVideoStream {
public:
    using MPEGVideoStream::MPEGVideoStream;
    using MPEGVideoStream::Size;

    /// The overhead is an allowance for closed captions. Never throws: a failure gives 0.
    std::uint64_t Size(bool with_overhead) override;
    void SaveSession() const override;
    void OpenLine21(bool first_field, bool second_field) override;

    /// PAL or NTSC; anything else throws.
    eVideoFormatType GetVideoFormat() const;

protected:
    /// The length of a field in that format.
    Ticks FieldTicks() const;
};
