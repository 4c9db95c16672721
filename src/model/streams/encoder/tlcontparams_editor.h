#pragma once

#include "model/streams/encoder/tl_params_common_base.h"
#include "schema/stream/tlcontparams.h"

namespace Stream {

/// A step function of time, such as a bit rate.
class TLCONTPARAMSEditor : public TlParamsEditor<TLCONTPARAMSEditor, TLCONTPARAMSEditorBase> {
public:
    using TlParamsEditor::TlParamsEditor;

    struct Segment {
        std::uint32_t value = 0;
        double start = 0.0;
        std::optional<double> duration;  ///< None for the last step.
    };

    // None outside the window and before the first point.
    std::optional<std::uint32_t> GetValueAt(double time) const override;
    std::optional<Segment> GetSegmentAt(double time) const;

    /// The span is cut to the window; see `TLPARAMArray::InsertSegment` for what follows it.
    void SetValue(std::uint32_t value, double time, double duration) const;
    /// Leaves one step, over the whole window.
    void ResetTo(std::uint32_t value) const;

    // A recording writes each step once it knows where that ends. Until then the step is in this editor
    // alone.
    void BeginRecording(std::uint32_t value, double time) { pending_ = {value, time, {}}; }
    void RecordValue(std::uint32_t value, double time);
    void EndRecording(double time) const;

private:
    std::optional<Segment> pending_;
};

}  // namespace Stream
