#pragma once

#include "sessions/estreams/subpicture/single_unit_stream.h"
#include "sessions/estreams/subpicture/subtitle_stream.h"

/// One unit of overlay graphics and text (OGT), the subpicture of a Super Video CD. It is only ever read.
class OGTStream : public SingleUnitStream {
public:
    using SingleUnitStream::SingleUnitStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    std::unique_ptr<EditorBase> GetParamEditor() const override { return nullptr; }
};

class SubTitleOGTStream final : public SubTitleStream<OGTStream> {
public:
    using SubTitleStream::SubTitleStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    void OpenMedia() override {
        ThrowIfMissing();
        SubTitleStream::OpenMedia();
    }

private:
    void RefuseWhenMissing() const override {
        if (IsMissing()) ThrowNotAllowedWithMissingStream();
    }
};
