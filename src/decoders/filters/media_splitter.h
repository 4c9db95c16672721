#pragma once

#include <string>
#include <string_view>

#include "decoders/filters/demuxing_filter.h"
#include "decoders/graph/source_facets.h"

namespace DirectShow {

/// "Derozir MPEG Splitter (RAZE)": takes a stream on its "Input" from a source whose output reads by
/// position, such as "File Source (Async.)" or the engine's stream source, and splits whatever container
/// the bytes hold; the output pins appear when the input connects.
class MediaSplitter : public DemuxingFilter {
public:
    MediaSplitter();
    ~MediaSplitter() override;

private:
    class InputPin;
};

/// A file reader that is also its own splitter, for the containers that have one on the platform: the
/// file is loaded by path, and the pins appear with it.
class DemuxingFileReader : public DemuxingFilter, public IFileSourceFilter {
public:
    Status Load(const std::string& path, const MediaType* type) override;
    Status GetCurFile(std::string& path, MediaType* type) override;

protected:
    using DemuxingFilter::DemuxingFilter;

    /// Whether the reader takes a file of the container that the demuxer names.
    virtual bool Reads(std::string_view container) const;

private:
    std::string path_;
};

/// "WM ASF Reader": Windows Media files.
class AsfReader : public DemuxingFileReader {
public:
    AsfReader();
};

/// "Stream Buffer Source": recorded-TV files, which are ASF files too, and the MPEG transport streams of
/// broadcasts and camcorders. A failed read is told to the graph as the stream buffer's own event.
class StreamBufferSource : public DemuxingFileReader {
public:
    StreamBufferSource();

protected:
    bool Reads(std::string_view container) const override;
    std::int32_t ReadFailureEvent() const override;
    Status ReadFailureStatus(platform::media::MediaStatus read) const override;
};

}  // namespace DirectShow
