#pragma once

#include "model/streams/encoder/tl_params_common_base.h"
#include "schema/stream/tlpointparams.h"

namespace Stream {

/// Separate events in time, such as chapter points.
class TLPOINTPARAMSEditor : public TlParamsEditor<TLPOINTPARAMSEditor, TLPOINTPARAMSEditorBase> {
public:
    using TlParamsEditor::TlParamsEditor;

    struct Point {
        std::uint32_t value = 0;
        double time = 0.0;
        bool is_exact = false;  ///< It lies at the time that was asked for.
    };

    /// None unless a point lies at that time.
    std::optional<std::uint32_t> GetValueAt(double time) const override;
    /// The last point at or before a time in the window.
    std::optional<Point> GetPointAt(double time) const;

    /// A time before the window means its start; one after it is ignored.
    void SetPoint(std::uint32_t value, double time) const;
    /// The caller sees to it that no point is later.
    void AppendPoint(std::uint32_t value, double time) const;
    /// Deletes the points from `in_time` on that lie before `out_time`.
    void Erase(double in_time, double out_time) const;
};

}  // namespace Stream
