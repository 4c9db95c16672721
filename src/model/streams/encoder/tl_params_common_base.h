#pragma once

#include <optional>

#include "model/streams/encoder/tlparam_array.h"

namespace Stream {

/// What both kinds of timeline parameter answer: an encoder setting that varies within a window of a stream.
///
/// Times are seconds of the stream. Each editor remembers where it last looked, so lookups in the order of
/// time are cheap.
class TlParamsCommonBase {
public:
    /// Stands for no time.
    static constexpr double GetSentinelTime() { return -1.0; }

    virtual TLPARAMArray GetParamArray() const = 0;
    virtual double GetStart() const = 0;
    virtual double GetDuration() const = 0;
    virtual std::optional<std::uint32_t> GetValueAt(double time) const = 0;

    std::uint32_t GetPointCount() const { return GetParamArray().Size(); }
    std::optional<double> GetNextPointTime(double time) const;
    std::optional<double> GetNextPointTimeAtOrAfter(double time) const;
    std::optional<double> GetPrevPointTime(double time) const;
    std::optional<double> GetPrevPointTimeAtOrBefore(double time) const;

    /// Lists the points on the diagnostic output.
    void Dump() const;

    // A word that this editor keeps for its caller. It is not stored.
    std::uint32_t GetUserData() const { return user_data_; }
    void SetUserData(std::uint32_t data) { user_data_ = data; }

protected:
    ~TlParamsCommonBase() = default;

    std::uint32_t PointsBefore(double time) const;
    std::uint32_t PointsAtOrBefore(double time) const;
    /// The index of the last point at or before a time that lies in the window.
    std::optional<std::uint32_t> PointInForce(double time) const;
    /// None past the end.
    std::optional<double> TimeOf(std::uint32_t index) const;

private:
    std::optional<double> TimeOfPointBefore(std::uint32_t index) const;

    std::uint32_t user_data_ = 0;
    mutable std::uint32_t cursor_ = 0;
};

/// Joins the lookups to the generated base of one kind.
template <class Editor, class Base>
class TlParamsEditor : public Base, public TlParamsCommonBase {
public:
    using Base::Base;

    /// The copy takes over what this editor remembers.
    std::unique_ptr<EditorBase> copy() const override {
        return std::make_unique<Editor>(static_cast<const Editor&>(*this));
    }

    TLPARAMArray GetParamArray() const override { return Base::GetTLPARAM_ARRAY(); }
    double GetStart() const override { return Base::GetTLSTART(); }
    double GetDuration() const override { return Base::GetTLDURATION(); }
    void SetStart(double time) const { Base::SetTLSTART(time); }
    void SetDuration(double duration) const { Base::SetTLDURATION(duration); }
};

}  // namespace Stream
