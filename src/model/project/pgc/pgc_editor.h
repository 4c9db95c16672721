#pragma once

#include <optional>
#include <string>

#include "core/util/color_conversion.h"
#include "model/project/navigation/entry_point_array.h"
#include "model/project/pgc/pgc_cache.h"
#include "model/project/pgc/pgc_overview_editor.h"
#include "model/project/tracks/track_array.h"
#include "schema/deduva/navigation_control.h"
#include "schema/deduva/pgc.h"
#include "schema/player_domain.h"

class PGCArray;
class StreamAttributesEditor;
class TTEditor;
class ZREditor;

/// A program chain: one menu, or one sequence of a title. Its tracks hold what plays, and its entry points
/// cut that into cells, programs and chapters.
///
/// Times are seconds from its start. A search that finds nothing gives an invalid editor.
class PGCEditor : public Deduva::PGCEditorBase {
public:
    static constexpr std::uint32_t kPaletteSize = 16;
    /// The playback mode in which programs play in order, neither at random nor shuffled.
    static constexpr std::uint32_t kSequentialPlayback = 0;

    struct DomainAndRef {
        PlayerDomain domain = PlayerDomain::None;
        std::string vts;  ///< The name of the title set; empty in a domain that lies in none.
    };
    struct DomainAndRefs {
        PlayerDomain domain = PlayerDomain::None;
        std::string vts;
        std::string title;
    };

    /// The subpicture stream that a player decodes, for each kind of display.
    struct SubpictureStreamNumbers {
        std::uint32_t four_to_three = 0;
        std::uint32_t wide = 0;
        std::uint32_t letterbox = 0;
        std::uint32_t pan_scan = 0;

        bool operator==(const SubpictureStreamNumbers&) const = default;
    };

    struct IsMenu {
        bool operator()(const PGCEditor& pgc) const { return pgc.IsMenuPGC(); }
    };
    struct IsMovie {
        bool operator()(const PGCEditor& pgc) const { return pgc.IsMoviePGC(); }
    };
    struct IsSlideshow {
        bool operator()(const PGCEditor& pgc) const { return pgc.IsSlideshowPGC(); }
    };

    using PGCEditorBase::PGCEditorBase;

    // Its place in the project.

    PGCArray GetParent() const;
    ZREditor GetZREditor() const;
    TTEditor GetTT() const;
    StreamAttributesEditor GetStreamAttributes() const;

    PlayerDomain GetPlayerDomain() const;
    /// Whether the project's text may name the domain of a program chain so: "VTS", "VMGM".
    static bool IsDomainText(std::string_view text);
    void SetPlayerDomain(PlayerDomain domain) const;
    DomainAndRef GetDomainAndRef() const;
    DomainAndRefs GetDomainAndRefs() const;

    bool IsFPPGC() const { return GetPlayerDomain() == PlayerDomain::FirstPlay; }
    /// Of the video manager or a title set; a menu of the audio manager is not one.
    bool IsMenuPGC() const;
    bool IsMotionMenuPGC() const;
    bool IsMoviePGC() const { return GetPlayerDomain() == PlayerDomain::Title; }
    bool IsOrphanPGC() const { return GetPlayerDomain() == PlayerDomain::None; }
    bool IsSlideshowPGC() const;
    bool IsTimelinePGC() const { return IsMoviePGC() && GetTimelineFlag(); }
    bool GetTimelineFlag() const;

    // The user's view.

    std::string GetUserName() const { return GetPGCOverview().GetUserName(); }
    /// As the project's text shows it, for a message: "program chain Apgc ("Movie 1")".
    std::string Describe() const {
        const std::string name = GetUserName();
        return "program chain " + Name() + (name.empty() ? "" : " (\"" + name + "\")");
    }
    std::string GetUserNameA() const { return GetUserName(); }
    void SetUserName(const std::string& name) const { GetPGCOverview().SetUserName(name); }
    bool GetSelected() const { return GetPGCOverview().GetSelected(); }
    void SetSelected(bool selected) const { GetPGCOverview().SetSelected(selected); }
    void SetNeedsRefresh(bool needed) const { GetPGCOverview().SetNeedsRefresh(needed); }
    void SetPtlCountryCode(std::uint32_t code) const { GetPGCOverview().SetPtlCountryCode(code); }

    // Navigation. A link is the name of another program chain, or empty.

    std::string GetNextPGCRef() const { return GetNavigationControl().GetNextPGCRef(); }
    void SetNextPGCRef(const std::string& name) const { GetNavigationControl().SetNextPGCRef(name); }
    std::string GetPreviousPGCRef() const { return GetNavigationControl().GetPreviousPGCRef(); }
    void SetPreviousPGCRef(const std::string& name) const { GetNavigationControl().SetPreviousPGCRef(name); }
    std::string GetGoUpPGCRef() const { return GetNavigationControl().GetGoUpPGCRef(); }
    void SetGoUpPGCRef(const std::string& name) const { GetNavigationControl().SetGoUpPGCRef(name); }
    std::uint32_t GetPGPlaybackMode() const { return GetNavigationControl().GetPGPlaybackMode(); }
    std::uint32_t GetStillTime() const { return GetNavigationControl().GetStillTime(); }
    /// The still time where it applies, which is in a title that does not play sequentially; otherwise 0.
    std::uint32_t GetPGCStillTime() const;

    // The subpicture palette. An index from `kPaletteSize` on throws `msg::kIllegalPaletteIndex`.

    /// From the project's palette if it uses that; otherwise from its own, where a missing entry is all zero.
    ColorConversion::LCrCb GetPaletteEntry(std::uint32_t index) const;
    /// Always writes its own palette.
    void SetPaletteEntry(std::uint32_t index, const ColorConversion::LCrCb& color) const;
    ColorPaletteEditor GetColorPaletteEntry(std::uint32_t index) const;

    // The stream control tables, which grow as they are written. No value means that it is not available.

    void SetAudioStreamControlCount(std::uint32_t count) const;
    std::optional<std::uint32_t> GetAudioStreamControl(std::uint32_t index) const;
    void SetAudioStreamControl(std::uint32_t index, std::optional<std::uint32_t> stream_number) const;
    void SetSubpictureStreamControlCount(std::uint32_t count) const;
    std::optional<SubpictureStreamNumbers> GetSubpictureStreamControl(std::uint32_t index) const;
    void SetSubpictureStreamControl(std::uint32_t index,
                                    std::optional<SubpictureStreamNumbers> numbers) const;

    // The host's figures, which are neither saved nor undone.

    std::uint64_t GetBitCount() const { return Cache().bit_count; }
    void SetBitCount(std::uint64_t bits) const { Cache().bit_count = bits; }
    std::uint64_t GetUnEncodedBitCount() const { return Cache().unencoded_bit_count; }
    void SetUnEncodedBitCount(std::uint64_t bits) const { Cache().unencoded_bit_count = bits; }
    std::uint64_t GetMalleableBitCount() const { return Cache().malleable_bit_count; }
    void SetMalleableBitCount(std::uint64_t bits) const { Cache().malleable_bit_count = bits; }

    // Tracks; see also `TrackArray`.

    std::uint32_t GetTrackCount() const { return GetTrackArray().Size(); }
    std::uint32_t GetTrackCount(ETrackType type) const { return GetTrackArray().TrackCount(type); }
    /// Adjacent tracks with the same logical sequence count as one.
    std::uint32_t GetLogicalTrackCount(ETrackType type) const;
    /// What its domain allows. A menu has one subpicture stream, in up to three variants for different
    /// displays; without `variants_as_one` each of those counts.
    std::uint32_t GetMaxLogicalTracks(ETrackType type, bool variants_as_one = true) const;

    TrackEditor GetTrack(std::uint32_t index) const { return GetTrackArray().Get(index); }
    TrackEditor GetTrack(const std::string& name) const { return GetTrackArray().Get(name); }
    TrackEditor GetTrack(ETrackType type, std::uint32_t n) const { return GetTrackArray().GetTrack(type, n); }
    TrackEditor GetFirstTrackOfType(ETrackType type) const {
        return GetTrackArray().GetFirstTrackOfType(type);
    }
    TrackEditor GetLastTrackOfType(ETrackType type) const { return GetTrackArray().GetLastTrackOfType(type); }
    TrackEditor GetFirstVideoTrack() const { return GetFirstTrackOfType(ETrackType::Video); }
    TrackEditor GetFirstAudioTrack() const { return GetFirstTrackOfType(ETrackType::Audio); }
    TrackEditor GetFirstSPUTrack() const { return GetFirstTrackOfType(ETrackType::Subpicture); }
    TrackEditor GetFirstHLITrack() const { return GetFirstTrackOfType(ETrackType::Highlight); }
    /// When no track of the type is active: its last if that ends the array, otherwise its first.
    TrackEditor FindActiveTrack(ETrackType type) const;

    TrackEditor InsertTrack(std::uint32_t index) const { return GetTrackArray().Insert(index); }
    TrackEditor AddTrack() const { return GetTrackArray().Append(); }
    TrackEditor AddTrack(ETrackType type, bool resequence = true) const {
        return GetTrackArray().AddByType(type, resequence);
    }

    void SelectAllTracks(bool selected) const;
    std::uint32_t GetSelectedTrackCount() const { return GetTrackArray().GetSelectedCount(); }
    void DeleteSelectedTracks() const { GetTrackArray().DeleteSelected(); }

    // These look only at the first track of the type.
    SegmentEditor GetFirstVideoSegment() const;
    SegmentEditor GetFirstAudioSegment() const;
    bool HasAudio() const { return GetFirstAudioSegment().IsValid(); }
    bool HasMotionVideo() const;

    bool HasLine21Data(Line21Field field) const;

    double GetEndOfPresentation() const { return GetTrackArray().GetEndOfPresentation(); }
    double GetEndOfVideoPresentation() const { return GetTrackArray().GetEndOfVideoPresentation(); }
    double GetEndOfAudioPresentation() const { return GetTrackArray().GetEndOfAudioPresentation(); }
    double GetEndOfSPUPresentation() const { return GetTrackArray().GetEndOfSPUPresentation(); }

    std::optional<TrackArray::SegmentPosition> FindNextSegmentUsage(
        const std::string& session, std::uint32_t stream_id, TrackArray::SegmentPosition from = {}) const {
        return GetTrackArray().FindNextSegmentUsage(session, stream_id, from);
    }
    bool IsSessionFileUsed(const std::string& name) const { return GetTrackArray().IsSessionFileUsed(name); }
    SessionNames GetReferencedSessions() const { return GetTrackArray().GetReferencedSessions(); }
    void MapReferencedSessions(const SessionNameMap& names) const {
        GetTrackArray().MapReferencedSessions(names);
    }

    // Entry points; see also `EntryPointArray`.

    std::uint32_t GetEPCount() const { return GetEntryPointArray().Size(); }
    EntryPointEditor GetEntryPoint(std::uint32_t index) const { return GetEntryPointArray().Get(index); }
    EntryPointEditor GetEntryPoint(const std::string& name) const { return GetEntryPointArray().Get(name); }
    /// Unlike `GetEntryPoint`, it accepts an empty name.
    EntryPointEditor FindEntryPoint(const std::string& name) const;
    /// By cell number, from 1.
    EntryPointEditor GetEntryPointByNumber(std::uint32_t number) const;

    std::uint32_t GetPTTCount() const { return GetEntryPointArray().PTTCount(); }
    EntryPointEditor GetPTT(std::uint32_t n) const { return GetEntryPointArray().GetPTT(n); }
    std::uint32_t GetPTTNumber(const std::string& name) const {
        return GetEntryPointArray().GetPTTNumber(name);
    }

    EntryPointEditor GetNearestEntryPoint(double time) const { return GetEntryPointArray().GetNearest(time); }
    EntryPointEditor GetFirstEntryPointInRange(double from, double to) const {
        return GetEntryPointArray().GetFirstInRange(from, to);
    }
    EntryPointEditor GetLastEntryPointInRange(double from, double to) const {
        return GetEntryPointArray().GetLastInRange(from, to);
    }

    EntryPointEditor InsertEntryPoint(std::uint32_t index) const {
        return GetEntryPointArray().Insert(index);
    }
    EntryPointEditor InsertEntryPointByTime(double time) const {
        return GetEntryPointArray().InsertAtTime(time);
    }
    void SelectAllEntryPoints(bool selected) const;

    // Seamless play from one cell into the next.

    static bool HasStillOrCellCommand(const EntryPointEditor& entry);
    /// False without entry points.
    bool EndsWithoutStillOrCommand() const;
    /// Whether, of the video tracks after the first, one begins, ends or plays on at `time` and another does
    /// a different one of the three.
    bool AnglesDisagreeAt(double time) const;
    /// Whether the cell before `entry` can run into it without a pause.
    bool CanJoinSeamlessly(const EntryPointEditor& entry) const;
    bool IsSeamlessEntryPoint(const EntryPointEditor& entry) const {
        return entry.GetUserSeamlessFlag() && CanJoinSeamlessly(entry);
    }

private:
    PGCCache& Cache() const { return ClientCacheAs<PGCCache>(); }
};
