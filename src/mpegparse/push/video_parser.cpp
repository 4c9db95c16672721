/*
 * Collects video headers and reports each one when the following start code arrives. A step first
 * reports what was captured, then sends the new start code and the bytes after it to the capture
 * or to nothing, depending on the code. Codes without a case here, such as those of slices, are
 * skipped.
 */
#include "mpegparse/push/video_parser.h"

#include "core/media/start_code.h"

namespace MPEGSystemStreamParser {

Base* VideoElementaryParser::GetHeaderSink(std::uint8_t code) {
    switch (code) {
        case start_code::kPicture:
        case start_code::kUserData:
        case start_code::kSequenceHeader:
        case start_code::kExtension:
        case start_code::kSequenceEnd:
        case start_code::kGroup: return CaptureSink();
        default: return nullptr;
    }
}

void VideoElementaryParser::Step() {
    const auto code = PendingStartCode();
    if (!code) return SkipToStartCode();
    // Has to precede the next line, which puts the new start code into the capture at once and
    // would join two headers. During the callbacks, Position is therefore that of the start code
    // after the reported header.
    ReportCapturedHeader();
    PassUntilStartCode(GetHeaderSink(*code));
}

void VideoElementaryParser::Finish() {
    // May add held-back bytes to the last header, so it runs before that header is reported.
    StateMachineBase::Finish();
    ReportCapturedHeader();
}

void VideoElementaryParser::ReportCapturedHeader() {
    const ByteSpan header = Captured();
    // Nothing is captured when the previous start code was skipped or went to another sink.
    if (header.empty()) return;
    ParseOrReport([&] {
        // A captured header begins with its four-byte start code: byte 3 is the code and the
        // fields start at byte 4. User data beyond the capture limit is cut off.
        ReportHeader(header[start_code::kSize - 1], BitExtractor(header.subspan(start_code::kSize)));
    });
    ClearCapture();
}

void VideoElementaryParser::ReportHeader(std::uint8_t code, BitExtractor bits) {
    switch (code) {
        case start_code::kPicture: return OnPictureHeader(ParsePictureHeader(bits));
        case start_code::kUserData: return OnUserData(bits);
        case start_code::kSequenceHeader: return OnSequenceHeader(ParseSequenceHeader(bits));
        case start_code::kExtension: return ReportExtension(bits);
        case start_code::kSequenceEnd: return OnSequenceEnd();
        case start_code::kGroup: return OnGOPHeader(ParseGOPHeader(bits));
    }
}

void VideoElementaryParser::ReportExtension(BitExtractor bits) {
    if (bits.BitsLeft() == 0) return;
    using enum ExtensionId;
    switch (PeekExtensionId(bits)) {
        case Sequence: return OnSequenceExtension(ParseSequenceExtension(bits));
        case SequenceScalable: return OnSequenceScalableExtension(ParseSequenceScalableExtension(bits));
        case Copyright: return OnCopyrightExtension(ParseCopyrightExtension(bits));
        case PictureCoding: return OnPictureCodingExtension(ParsePictureCodingExtension(bits));
        case PictureDisplay: return OnPictureDisplayExtension(ParsePictureDisplayExtension(bits));
        case PictureSpatialScalable:
            return OnPictureSpatialScalableExtension(ParsePictureSpatialScalableExtension(bits));
        case PictureTemporalScalable:
            return OnPictureTemporalScalableExtension(ParsePictureTemporalScalableExtension(bits));
        // These have no callback; ids outside the enumeration likewise fall through unreported.
        case SequenceDisplay:
        case QuantiserMatrix: return;
    }
}

}  // namespace MPEGSystemStreamParser
