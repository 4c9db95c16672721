#pragma once

#include "sessions/estreams/subpicture/spu_stream.h"
#include "sessions/estreams/subpicture/subtitle_stream.h"

/// A subpicture that is a subtitle. Its file is of no use once the session file is gone.
class SubTitleSPUStream : public SubTitleStream<SPUStream> {
public:
    using SubTitleStream::SubTitleStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    void OpenMedia() override;
    void GetSourcePixmap(PIPixmap& pixmap) override;
    void EncodeSPU(const FileSpec& target, const StreamProgress& progress) override;

protected:
    void RefuseWhenMissing() const override { ThrowIfMissing(); }
    void RequireSessionFile() const;
};

/// A subtitle that keeps the text from which the host drew it. Its file holds the one unit, the length of the
/// text in four bytes with the least significant first, and the text.
class SPUTextStream final : public SubTitleSPUStream {
public:
    using SubTitleSPUStream::SubTitleSPUStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    /// Leaves no file open.
    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) override;

    /// The text reaches the file with the next `EncodeSPU`.
    void SetSourceTextData(const std::string& text) override { text_ = text; }
    /// The text that was last encoded.
    std::string GetSourceTextData() override;
    /// When neither picture nor text is new, both are kept.
    void EncodeSPU(const FileSpec& target, const StreamProgress& progress) override;

private:
    std::uint64_t WriteUnit(const FileSpec& file, std::span<const std::uint8_t> unit) override;

    std::optional<std::string> text_;
};
