#pragma once

#include "sessions/estreams/subpicture/single_unit_stream.h"

namespace Stream {
class HLIParamsEditor;
}

/// The buttons of a menu. Its parameters describe them; a file, if it has one, holds the highlight
/// information (HLI) as a navigation pack does.
class HLIStream final : public SingleUnitStream {
public:
    using SingleUnitStream::SingleUnitStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    Stream::HLIParamsEditor GetHLIParams() const;
    std::unique_ptr<EditorBase> GetParamEditor() const override;

    using SingleUnitStream::Size;
    std::uint64_t Size(bool) override { return kHLISize; }
    void SetDataSize(std::uint32_t size) override;
    std::string GetDataFileExtension() const override { return "hli"; }

    /// Throws `msg::kStreamNotEncoded` unless there is a file of just the right size.
    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) override;

private:
    static constexpr std::uint32_t kHLISize = 694;

    void LoadNavigationData() override { unit_.size = kHLISize; }
};
