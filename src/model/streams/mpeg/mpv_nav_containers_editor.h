#pragma once

#include <optional>
#include <string_view>

#include "schema/stream/header_container.h"
#include "schema/stream/mpv_nav_containers.h"

namespace Stream {

class StreamFileEditor;

using SeqHeaderEditor = HeaderContainerEditor;
using GOPHeaderEditor = HeaderContainerEditor;
using PicHeaderEditor = HeaderContainerEditor;

/// Where a video stream's tables of sequence, GOP and picture headers lie in its data file.
class MPVNavContainersEditor : public MPVNavContainersEditorBase {
public:
    using MPVNavContainersEditorBase::MPVNavContainersEditorBase;

    static constexpr std::string_view kSeqHeader = "Seq_Header";
    static constexpr std::string_view kGOPHeader = "GOP_Header";
    static constexpr std::string_view kPicHeader = "Pic_Header";

    struct Location {
        std::uint32_t endian = 1;
        std::uint64_t offset = 0;  ///< In bytes.
        std::uint32_t count = 0;

        bool operator==(const Location&) const = default;
    };

    // With any name but the three above, there is no location and nothing is set.
    std::optional<Location> GetHeaderFileOffset(std::string_view name) const;
    void SetHeaderFileOffset(std::string_view name, const Location& location) const;

    StreamFileEditor GetStreamFileEditor() const;

private:
    HeaderContainerEditor Container(std::string_view name) const;
};

}  // namespace Stream
