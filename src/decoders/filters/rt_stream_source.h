#pragma once

#include <mutex>
#include <optional>

#include "decoders/graph/filter.h"
#include "decoders/graph/media_type.h"
#include "decoders/graph/source_facets.h"

namespace DirectShow {

/// The source of bytes that the engine reads itself: its pin "Output" announces the type it is given and
/// reads through the byte stream it is given, for a splitter downstream.
class RTStreamSource : public Filter, public IRTStreamSource {
public:
    RTStreamSource();
    ~RTStreamSource() override;

    Status SetSource(rt_stream* source, const MediaType* type) override;

private:
    class OutputPin;

    std::mutex mutex_;  ///< Reads come from the splitter's thread.
    rt_stream* source_ = nullptr;
    MediaType type_;
};

}  // namespace DirectShow
