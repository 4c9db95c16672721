#pragma once

#include "model/streams/highlight/hli_color_editor.h"
#include "schema/stream/data.h"
#include "schema/stream/display_area.h"
#include "schema/stream/image_offset.h"

namespace Stream {

using ColorEditor = HLIColorEditor;
using ContrastEditor = HLIColorEditor;

/// The values are the codes of DVD's display commands.
enum class DisplayStatus : std::uint32_t { ForcedStart, Start, Stop };

/// In pixels of the frame, both ends included.
struct DispArea {
    std::uint32_t top = 0;
    std::uint32_t left = 0;
    std::uint32_t bottom = 0;
    std::uint32_t right = 0;

    bool operator==(const DispArea&) const = default;
};

/// One display control sequence of a subpicture. Setting a command's values adds the command to it.
class DataEditor : public DataEditorBase {
public:
    using DataEditorBase::DataEditorBase;

    bool HasDisplayStatus() const { return GetHasDispStatus(); }
    DisplayStatus GetDisplayStatus() const { return static_cast<DisplayStatus>(GetDispStatus()); }
    void SetDisplayStatus(DisplayStatus status) const;

    bool HasColor() const { return GetHasColor(); }
    PixelValues GetColor() const { return DataEditorBase::GetColor().GetColors(); }
    void SetColor(const PixelValues& indices) const;

    bool HasContrast() const { return GetHasContrast(); }
    PixelValues GetContrast() const { return DataEditorBase::GetContrast().GetColors(); }
    void SetContrast(const PixelValues& contrasts) const;

    bool HasDisplayArea() const { return GetHasDisplayArea(); }
    DispArea GetDispArea() const;
    void SetDispArea(const DispArea& area) const;

    bool HasImageOffset() const { return GetHasImageOffset(); }
    std::uint32_t GetTopLine() const { return GetImageOffset().GetTopLine(); }
    void SetTopLine(std::uint32_t line) const;

    /// The bytes that it takes on a disc.
    std::uint32_t GetSequenceSize() const;
};

}  // namespace Stream
