#pragma once

#include <optional>

#include "model/streams/movie_seconds.h"
#include "schema/stream/mpveparam.h"
#include "schema/stream/mpvs.h"
#include "schema/stream/mpvstaticitem.h"

namespace Stream {

/// Whether an MPEG frame-rate code is one of PAL's rates; DVD error -19007 for one that is neither PAL's nor
/// NTSC's.
bool IsPALFrameRate(eMPEGFrameRateCode code);

/// The MPEG video encoder's parameters along a span of a stream.
///
/// Static items divide the span into pieces, each with a full set of settings. Times are those of the stream,
/// and one that is answered has the rate of the one that was given.
class MPVEPARAMEditor : public MPVEPARAMEditorBase, public HasVideoRate {
public:
    using MPVEPARAMEditorBase::MPVEPARAMEditorBase;

    /// The piece of the span that one item rules.
    struct ItemSpan {
        MPVSTATICITEMEditor item;
        MovieSeconds start;
        MovieSeconds length;
    };

    /// Goes by the first item, and throws for a frame rate that is neither PAL's nor NTSC's.
    bool IsPAL() const override;
    TimecodeMode GetTimeCodeMode() const override { return GetTCMODE(); }

    MovieSeconds GetStart(const MovieSeconds& rate) const { return rate.WithSeconds(GetMPVPARAMSTART()); }
    MovieSeconds GetDuration(const MovieSeconds& rate) const {
        return rate.WithSeconds(GetMPVPARAMDURATION());
    }
    // These move the windows of all timeline parameters too.
    void SetStart(const MovieSeconds& start) const;
    void SetDuration(const MovieSeconds& duration) const;

    /// Forgets the analysis for inverse telecine.
    void ResetTelecineInfo() const;

    /// When there is none, makes one of default settings or else answers an invalid editor.
    MPVSTATICITEMEditor GetFirstStaticItem(bool create) const;
    /// Leaves one item, of default settings.
    MPVSTATICITEMEditor ClearStaticItems() const;

    /// Makes the given stretch one piece, with the settings that held at its start; what follows it stays as
    /// it was. A stretch that begins before the span or has a negative length is a `std::range_error`.
    MPVSTATICITEMEditor InsertStaticItem(const MovieSeconds& start, const MovieSeconds& length) const;

    // The item in force: none outside the span and before the first item.
    MPVSTATICITEMEditor GetStaticItemAt(const MovieSeconds& time) const;
    std::optional<ItemSpan> GetStaticItemSpan(const MovieSeconds& time) const;

    std::optional<MovieSeconds> GetNextStaticItemTime(const MovieSeconds& time) const;
    std::optional<MovieSeconds> GetPrevStaticItemTime(const MovieSeconds& time) const;

    // The settings of the first item, which is made if there is none.
    MPVSEditor GetFirstSettings() const { return GetFirstStaticItem(true).GetMPVSTATIC_ENTRY(); }
    eMPEGType GetFirstMPEGFormat() const { return GetFirstSettings().GetMPEGFORMAT(); }
    eAspectRatioType GetFirstAspectRatio() const { return GetFirstSettings().GetASPECTRATIO(); }
    eVideoFormatType GetFirstVideoFormat() const { return GetFirstSettings().GetVIDEOFORMAT(); }
    std::uint32_t GetFirstSrcHDim() const { return GetFirstSettings().GetSRCHDIM(); }
    std::uint32_t GetFirstSrcVDim() const { return GetFirstSettings().GetSRCVDIM(); }
    bool GetFirstProgressiveSeq() const { return GetFirstSettings().GetPROGRESSIVESEQ(); }
    std::uint32_t GetFirstMeanBitRate() const { return GetFirstSettings().GetMEANBITRATE(); }
    void SetFirstMPEGFormat(eMPEGType format) const { GetFirstSettings().SetMPEGFORMAT(format); }
    void SetFirstAspectRatio(eAspectRatioType ratio) const { GetFirstSettings().SetASPECTRATIO(ratio); }
    void SetFirstVideoFormat(eVideoFormatType format) const { GetFirstSettings().SetVIDEOFORMAT(format); }
    void SetFirstSrcHDim(std::uint32_t width) const { GetFirstSettings().SetSRCHDIM(width); }
    void SetFirstSrcVDim(std::uint32_t height) const { GetFirstSettings().SetSRCVDIM(height); }
    void SetFirstProgressiveSeq(bool on) const { GetFirstSettings().SetPROGRESSIVESEQ(on); }
    void SetFirstMeanBitRate(std::uint32_t rate) const { GetFirstSettings().SetMEANBITRATE(rate); }

private:
    double OffsetOf(const MovieSeconds& time) const { return time.GetSeconds() - GetMPVPARAMSTART(); }
    MovieSeconds TimeAt(double offset, const MovieSeconds& rate) const;
    void SyncDynamicTimes() const;
};

}  // namespace Stream
