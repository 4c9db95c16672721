#pragma once

#include "sessions/estreams/reading/media_source.h"
#include "sessions/estreams/video/mpeg_video_stream.h"

struct PictureInfo;

/// A file of one I picture that ends with a sequence end code. All of it is the one access unit, at time 0.
class MPEGStillStream final : public MPEGVideoStream {
public:
    using MPEGVideoStream::MPEGVideoStream;
    MPEGStillStream(const MPEGStillStream& other) : MPEGVideoStream(other) {}
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    /// A still that has none lasts one frame, which is then stored and saved.
    double Duration() override;
    /// An estimate while there is no file.
    std::uint64_t Size(bool with_overhead) override;
    std::uint64_t Size(double, double, bool) override { return Size(false); }
    void SetDataSize(std::uint32_t size) override;
    /// A still has no parameters to carry over, so this only empties those of both stream files.
    void CopyParamsTo(const Stream::StreamFileEditor& stream_file) const override;

    /// When `media` is no still, this throws and leaves the stream without a file.
    void UpdateStreamInfo(const FileSpec& media) override;
    void RefreshStreamInfo() override { UpdateStreamInfo(GetMediaFileSpec()); }
    void SetPictureInfo(const PictureInfo& picture);
    /// Throws unless the file ends with a sequence end code.
    std::uint32_t GetStillFileSize() const;
    void AppendMediaFiles(std::list<std::string>& paths) const override;

    void OpenMedia() override;
    void CloseMedia() override { source_.reset(); }

    bool LocateAU(double time) override;
    bool IncrementAU() override { return false; }
    bool DecrementAU() override { return false; }
    const AUInfo* GetAU() override;
    bool LocatePE(double time, double* pe_time) override;
    bool IncrementPE() override { return false; }
    bool DecrementPE() override { return false; }
    const AUInfo* GetPE() override { return GetAU(); }

    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) override;
    void OpenLine21(bool, bool) override {}

private:
    AUInfo unit_;
    std::optional<MediaSource> source_;
};
