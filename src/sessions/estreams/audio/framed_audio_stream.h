#pragma once

#include "sessions/estreams/dvd_base_stream.h"

class dvd_audio_stream;

/// The base of the audio kinds. Each frame is an access unit and a presentation entry, and the first is at
/// time 0, whatever time stamps the medium has. The grid of frames is that of the *lower stream*, the parser
/// of the coding.
///
/// Locating goes to the nearest frame. A move beyond the end leaves the stream just after its last frame.
class FramedAudioStream : public DVDBaseStream {
public:
    FramedAudioStream(ref_ptr<DVDBaseSession> session, std::uint32_t stream_id);
    ~FramedAudioStream() override;
    using DVDBaseStream::Size;

    std::unique_ptr<EditorBase> GetParamEditor() const override;
    /// Audio has no parameters to carry over, so this only empties those of `stream_file`.
    void CopyParamsTo(const Stream::StreamFileEditor& stream_file) const override;
    std::uint32_t BitRate() override;
    /// The payload from the frame nearest to one time up to the frame nearest to the other.
    std::uint64_t Size(double from, double to, bool with_overhead) override;
    void UpdateStreamInfo(const FileSpec& media) override;
    void AppendMediaFiles(std::list<std::string>& paths) const override;
    std::string GetDataFileExtension() const override { return "pcm"; }

    void CloseNavigation() override;
    void OpenMedia() override { OpenNavigation(); }
    void CloseMedia() override { CloseNavigation(); }

    bool IsNavigable() const override { return !IsMissing() && HasMedia(); }
    bool LocateAU(double time) override;
    bool IncrementAU() override;
    bool DecrementAU() override;
    const AUInfo* GetAU() override;
    bool LocatePE(double time, double* pe_time) override;
    bool IncrementPE() override { return IncrementAU(); }
    bool DecrementPE() override { return DecrementAU(); }
    const AUInfo* GetPE() override { return GetAU(); }
    double GetAUDuration() override;

protected:
    struct Frame {
        std::uint64_t payload_offset = 0;  ///< The payload of all frames before it.
        std::uint64_t data_offset = 0;     ///< Where the lower stream has it, time stamp included.
        std::uint32_t size = 0;            ///< Of its payload.
    };

    FramedAudioStream(const FramedAudioStream& other);

    virtual std::unique_ptr<dvd_audio_stream> MakeLowerStream() = 0;
    /// The bytes that the lower stream has.
    virtual std::uint64_t DataSize() const = 0;

    // Kinds whose frames differ in size override these. An index may be `FrameCount()`, for the end.
    virtual std::int32_t CountFrames();
    virtual std::optional<Frame> FrameAt(std::int32_t index);
    virtual std::optional<Frame> NextFrame();
    virtual std::optional<Frame> PreviousFrame() { return FrameAt(index_ - 1); }
    virtual std::uint64_t PayloadSize();

    /// Called when a move runs out of frames.
    virtual void CheckEnd() const {}
    virtual void ReadParamsFromLowerStream();
    virtual void WriteStreamInfo();

    /// Opens the stream afresh, and stores its format and its length in the description.
    void Describe();
    /// The same for samples whose format only the caller knows.
    void DescribeAs(const RawAudioFormat& format);

    // While navigation is open.
    const dvd_audio_stream& Lower() const { return *lower_; }
    std::int32_t FrameCount() const { return frame_count_; }
    double MeasuredDuration() const { return frame_count_ * unit_.duration; }
    const AUInfo& Unit() const { return unit_; }

private:
    void BuildNavigation() override;
    void LoadNavigationData() override;

    bool MoveTo(std::int32_t index, const std::optional<Frame>& frame);
    void MoveToEnd();
    std::uint64_t PayloadBefore(double time);

    std::unique_ptr<dvd_audio_stream> lower_;
    std::int32_t frame_count_ = 0;
    std::int32_t index_ = 0;
    AUInfo unit_;
};
