#pragma once

#include "model/menus/values/rect_editor.h"
#include "schema/stream/stream_info.h"

namespace Stream {

class StreamFileEditor;

/// What a stream is: its class, its timing and its format.
class StreamInfoEditor : public StreamInfoEditorBase {
public:
    using StreamInfoEditorBase::StreamInfoEditorBase;

    StreamFileEditor GetStreamFileEditor() const;

    // The size of the frame rectangle, in pixels. The setters move its right and its bottom edge.
    std::int32_t GetHSize() const { return FrameSize().width; }
    std::int32_t GetVSize() const { return FrameSize().height; }
    void SetHSize(std::int32_t width) const { GetFrameRect().SetRight(width); }
    void SetVSize(std::int32_t height) const { GetFrameRect().SetBottom(height); }

    // The role that its name gives a layer of menu artwork. Case counts in the last letter alone: "chapter1t"
    // is a thumbnail, "chapter1T" a button and "chapter1J" an overlay and highlight.
    bool IsBackground() const;
    bool IsOverlay() const;
    bool IsButton() const;
    bool IsChapterThumb() const;
    bool IsOverlayAndHighlight() const;
    bool IsOverlayLayer() const;
    bool IsHighlightLayer() const;
    bool IsOverlayOrHighlight() const { return IsOverlayLayer() || IsHighlightLayer(); }
    bool IsMenuAsset() const { return IsButton() || IsChapterThumb() || IsOverlayOrHighlight(); }

private:
    PiSize FrameSize() const;
};

/// The streams that a decoder has found in a file, before they belong to a session.
class StreamInfoArray : public EditorArray<StreamInfoEditor> {
public:
    static constexpr char kBareName[] = "si";

    using EditorArray::EditorArray;
    StreamInfoArray(AVTreeArray* node, const AVUndo::AVUndoAccessor& undo);

    StreamInfoEditor AddStreamInfo(std::uint32_t unique_id) const;
};

}  // namespace Stream
