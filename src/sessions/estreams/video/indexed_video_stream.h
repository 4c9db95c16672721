#pragma once

#include "mpegparse/index/encoder_video_params_editor.h"
#include "sessions/estreams/reading/media_source.h"
#include "sessions/estreams/video/mpeg_video_stream.h"

/// A bare video file, navigated by the index of its headers that `ParseMedia` makes. The engine's own
/// encodings and old sessions have such streams; import gives video a map instead.
///
/// A presentation entry runs from one sequence header to the next. Locating goes to the nearest, and halfway
/// between two to the earlier. The current unit and the current entry move independently, and `Read` counts
/// from the one that moved last.
class MPEGVideoStreamAVTree : public MPEGMotionVideoStream {
public:
    using MPEGMotionVideoStream::MPEGMotionVideoStream;
    MPEGVideoStreamAVTree(const MPEGVideoStreamAVTree& other) : MPEGMotionVideoStream(other) {}
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    // Without a file, the sizes follow from the bit rate. A failure gives 0.
    std::uint64_t Size(bool with_overhead) override;
    std::uint64_t Size(double from, double to, bool with_overhead) override;

    /// Estimates the duration from the bit rate, until the file is parsed.
    void UpdateStreamInfo(const FileSpec& media) override;
    void ParseMedia(const StreamProgress& progress) override;
    void SaveSession() const override;
    /// Good until navigation is closed.
    EncoderVideoParamsEditor& GetHeaderIndex();

    void CloseNavigation() override;
    void OpenMedia() override;
    void CloseMedia() override { source_.reset(); }

    bool LocateAU(double time) override;
    bool IncrementAU() override;
    bool DecrementAU() override;
    const AUInfo* GetAU() override;
    bool LocatePE(double time, double* pe_time) override;
    bool IncrementPE() override;
    bool DecrementPE() override;
    const AUInfo* GetPE() override;

    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) override;
    /// An `end` of 0 stands for the end of the stream.
    double AppendToMultiStream(multi_rt_stream& target, double start, double end) override;

protected:
    /// From the first sequence header to the end of the index. Navigation must be open, as for all below.
    double IndexedDuration() const;

private:
    void LoadNavigationData() override;

    ref_ptr<file_rt_stream> OpenRawFile() const;
    void BuildIndex(const StreamProgress& progress);

    std::uint32_t ToFields(double time) const;
    double ToSeconds(std::uint32_t fields) const { return TicksToSeconds(fields * field_ticks_); }
    std::size_t FindEntryPoint(double time) const;
    /// The picture with which a sequence header is listed. `complaint` is for when there is none.
    std::size_t FirstPictureOf(std::size_t sequence, std::string_view complaint) const;
    std::uint64_t EndOfPicturesBefore(double time) const;
    AUInfo DescribePicture(std::size_t picture) const;
    template <class Unit>
    bool MoveTo(std::span<const Unit> units, std::size_t& cursor, std::size_t index);

    std::unique_ptr<EncoderVideoParamsEditor> index_;
    // Its tables in the order of the file, each with its closing unit.
    std::span<const SeqHeaderContainer::Unit> sequences_;
    std::span<const GOPHeaderContainer::Unit> gops_;
    std::span<const PicHeaderContainer::Unit> pictures_;
    Ticks field_ticks_ = 0;

    std::size_t sequence_ = 0;
    std::size_t picture_ = 0;
    std::optional<std::uint64_t> read_origin_;  ///< In the file. Unset until navigation has been open.
    AUInfo unit_;
    AUInfo entry_;
    std::optional<MediaSource> source_;
};
