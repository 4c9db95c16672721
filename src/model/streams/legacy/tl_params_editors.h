#pragma once

#include <optional>

#include "model/streams/legacy/tlparam_array.h"
#include "schema/old_streams/tlcontparams.h"
#include "schema/old_streams/tlpointparams.h"

namespace OldStreams {

/// What both kinds of old timeline parameter answer. A parameter has a window of stream time, from `TLSTART`
/// for `TLDURATION` seconds; the times given and answered are seconds of the stream.
class TlParamsCommonBase {
public:
    virtual TLPARAMArray GetPoints() const = 0;
    virtual double GetWindowStart() const = 0;
    virtual double GetWindowDuration() const = 0;

    /// The value at a time, which the two kinds read differently.
    virtual std::optional<std::uint32_t> GetValueAt(double time) const = 0;

    std::uint32_t GetPointCount() const { return GetPoints().Size(); }
    std::optional<double> GetNextPointTime(double time) const;
    std::optional<double> GetNextPointTimeAtOrAfter(double time) const;
    std::optional<double> GetPrevPointTime(double time) const;
    std::optional<double> GetPrevPointTimeAtOrBefore(double time) const;

    /// Lists the points on the diagnostic output.
    void Dump() const;

    // A word kept for the caller, with the editor and not in the node.
    void SetUserWord(std::uint32_t word) { user_word_ = word; }
    std::uint32_t GetUserWord() const { return user_word_; }

protected:
    ~TlParamsCommonBase() = default;

    /// The index of the last point at or before a time in the window, or none.
    std::optional<std::uint32_t> PointInForce(double time) const;
    /// The stream time of a point; none past the last.
    std::optional<double> TimeOf(std::uint32_t index) const;
    /// That of the point before, none for the first.
    std::optional<double> TimeBefore(std::uint32_t index) const;

private:
    std::uint32_t user_word_ = 0;
};

/// Joins the lookups to the generated base of one kind.
template <class Base>
class TlParamsEditor : public Base, public TlParamsCommonBase {
public:
    using Base::Base;

    TLPARAMArray GetPoints() const override { return Base::GetTLPARAM_ARRAY(); }
    double GetWindowStart() const override { return Base::GetTLSTART(); }
    double GetWindowDuration() const override { return Base::GetTLDURATION(); }
};

/// A step function of time: each point's value holds until the next point.
class TLCONTPARAMSEditor : public TlParamsEditor<TLCONTPARAMSEditorBase> {
public:
    using TlParamsEditor::TlParamsEditor;

    std::unique_ptr<EditorBase> copy() const override { return std::make_unique<TLCONTPARAMSEditor>(*this); }

    struct Segment {
        std::uint32_t value = 0;
        double start = 0.0;              ///< seconds of the stream
        std::optional<double> duration;  ///< none for the last step
    };

    std::optional<std::uint32_t> GetValueAt(double time) const override;
    std::optional<Segment> GetSegmentAt(double time) const;

    /// Gives the window's part from `time` for `length` seconds one value, and the one before it back after.
    /// A parameter without points takes the value over its whole window.
    void SetValueForRange(std::uint32_t value, double time, double length) const;

    // A recording sets each value once it knows where it ends: until then it is pending in this editor alone.
    void BeginValueAt(std::uint32_t value, double time);
    void ChangeValueAt(std::uint32_t value, double time);
    void EndValueAt(double time) const;

private:
    std::uint32_t pending_value_ = 0;
    double pending_time_ = 0.0;
};

/// Separate events: there is a value only at the time of a point.
class TLPOINTPARAMSEditor : public TlParamsEditor<TLPOINTPARAMSEditorBase> {
public:
    using TlParamsEditor::TlParamsEditor;

    std::unique_ptr<EditorBase> copy() const override { return std::make_unique<TLPOINTPARAMSEditor>(*this); }

    struct Point {
        std::uint32_t value = 0;
        double time = 0.0;      ///< seconds from the start of the window
        bool is_exact = false;  ///< it lies exactly at the time asked for
    };

    /// None unless a point lies exactly at the time.
    std::optional<std::uint32_t> GetValueAt(double time) const override;
    /// The last point at or before a time in the window.
    std::optional<Point> GetPointAt(double time) const;

    /// Puts a point at a time in the window, in place of one that lies there; a time outside it is ignored.
    void AddPoint(std::uint32_t value, double time) const;
};

}  // namespace OldStreams
