#pragma once

#include "sessions/estreams/video/indexed_video_stream.h"

/// Video that an encoder makes from the session's sources. Once the file and its index are there, it is
/// navigated and read like any indexed file.
class MPVEncoderStream final : public MPEGVideoStreamAVTree {
public:
    using MPEGVideoStreamAVTree::MPEGVideoStreamAVTree;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    /// Until there is a file, that of the sources.
    double Duration() override;
    /// Copies the first item of the encoder's settings, if there is one.
    void CopyParamsTo(const Stream::StreamFileEditor& stream_file) const override;

    /// In bytes, of the encoder's temporary file.
    std::uint64_t EstimateEncodedSize();
    /// Proves that the session's folder has room for that file, by reserving it. Throws when it has not.
    bool CheckEncodeSpace() override;

    bool AreThumbsEncoded() override;
    FileSpec GetThumbFile() const override;

    /// Always throws.
    double AppendToMultiStream(multi_rt_stream& target, double start, double end) override;
};
