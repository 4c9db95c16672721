#pragma once

#include "mpegparse/push/state_machine.h"
#include "mpegparse/syntax/video_headers.h"

namespace MPEGSystemStreamParser {

/// Reports the headers of an MPEG-1 or MPEG-2 video stream, each when the next start code, or the end of the
/// input, shows that it is complete.
class VideoElementaryParser : public StateMachineBase {
public:
    std::unique_ptr<Base> Clone() override { return std::make_unique<VideoElementaryParser>(*this); }

protected:
    /// Asked at every start code, which lies at `Position()`, for the parser that is to get it and the bytes
    /// up to the next one. Only headers sent to the default sink reach the callbacks.
    virtual Base* GetHeaderSink(std::uint8_t code);

    virtual void OnSequenceHeader(const SequenceHeader&) {}
    virtual void OnSequenceExtension(const SequenceExtension&) {}
    virtual void OnSequenceScalableExtension(const SequenceScalableExtension&) {}
    virtual void OnCopyrightExtension(const CopyrightExtension&) {}
    virtual void OnGOPHeader(const GOPHeader&) {}
    virtual void OnPictureHeader(const VideoPictureHeader&) {}
    virtual void OnPictureCodingExtension(const PictureCodingExtension&) {}
    virtual void OnPictureDisplayExtension(const PictureDisplayExtension&) {}
    virtual void OnPictureSpatialScalableExtension(const PictureSpatialScalableExtension&) {}
    virtual void OnPictureTemporalScalableExtension(const PictureTemporalScalableExtension&) {}
    virtual void OnUserData(BitExtractor) {}
    virtual void OnSequenceEnd() {}

    void Step() override;
    void Finish() override;

private:
    void ReportCapturedHeader();
    void ReportHeader(std::uint8_t code, BitExtractor bits);
    void ReportExtension(BitExtractor bits);
};

}  // namespace MPEGSystemStreamParser
