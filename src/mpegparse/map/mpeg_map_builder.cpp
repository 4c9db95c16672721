/*
 * Drives the mapping from input bytes to finished stream files. Bytes come in through `Consume`,
 * either fed by a caller or read from joined file pieces, and the parsers lead them to the records
 * of one `MapRecorder`; finishing flushes the parsers and then the records, and the source parts
 * are attached last. Work that can fail runs inside `OrRollBack`, which restores the session and
 * remembers the exception, so a failed builder cannot be used to go on.
 */
#include "mpegparse/map/mpeg_map_builder.h"

#include <cinttypes>

#include "core/errors/general_messages.h"
#include "core/errors/throw_if_error.h"
#include "core/errors/trace.h"
#include "core/util/tickler.h"
#include "mpegparse/map/map_parsers.h"
#include "mpegparse/map/map_recorder.h"
#include "mpegparse/mpeg_input.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/multi_rt_stream.h"

using MPEGSystemStreamParser::Base;

namespace {

/// Makes the piece that of the sectors' payloads.
void StripSectorFraming(FilePiece& piece) {
    // The `max` keeps the unsigned subtraction from wrapping: a piece that ends before the sector
    // data begins has a raw length of 0.
    const std::uint64_t raw_length =
        std::max(piece.start + piece.length, cdxa::kDataOffset) - cdxa::kDataOffset;
    if (raw_length % cdxa::kRawSectorSize != 0) {
        DebugPrintf("MPEGMapBuilder::ParseFilePieces - possible invalid file: %sSize = %" PRIu64 "\n",
                    piece.file.FullPath().c_str(), raw_length);
    }
    // Here too the `min` prevents wrapping, and a start beyond the payload gives a length of 0.
    piece.length = cdxa::PayloadLength(raw_length) - std::min(piece.start, cdxa::PayloadLength(raw_length));
}

/// The bytes of a list of pieces, laid end to end.
class PieceInput {
public:
    // The span is mutable because stripping the sector framing shortens the caller's own piece.
    // `ParseFilePieces` relies on this, as it later attaches the same pieces with their payload
    // lengths.
    explicit PieceInput(std::span<FilePiece> pieces) {
        if (pieces.size() == 1 && IsCDXAFile(pieces.front().file)) {
            FilePiece& piece = pieces.front();
            StripSectorFraming(piece);
            sector_payloads_ = OpenMPEGData(piece.file);
            ThrowIfDVDErr(joined_.append(sector_payloads_.get(), piece.start, piece.start + piece.length));
            return;
        }
        for (const FilePiece& piece : pieces)
            ThrowIfDVDErr(
                joined_.append_file(piece.file.FullPath(), piece.start, piece.start + piece.length).status);
    }

    void FeedTo(Base& parser, const Tickler& tickler) {
        buffered_rt_stream buffered(&joined_, kMPEGReadBufferSize, 0);
        // Rounded up, so that a total of one byte more than a feed counts as 2 steps.
        const std::int64_t steps = (joined_.total_length() + kMPEGFeedSize - 1) / kMPEGFeedSize;
        TickleCounter progress(tickler, static_cast<std::int32_t>(steps));
        while (FeedFromBuffer(buffered, parser) > 0) {
            progress.Tickle();
            // The throw passes through the caller's `OrRollBack`, so a cancelled import leaves no
            // stream files behind.
            if (progress.IsCancelled()) QK_X::Throw(msg::kUserCancel);
        }
    }

private:
    // `joined_` refers to this stream by plain pointer. Members are destroyed in reverse order, so
    // this one has to be declared first to outlive it.
    std::unique_ptr<rt_stream> sector_payloads_;
    multi_rt_stream joined_;
};

}  // namespace

MPEGMapBuilder::MPEGMapBuilder(const Stream::SessionFileEditor& session_file)
    : recorder_(std::make_unique<MapRecorder>(session_file)) {}

// Defined here because the header only forward-declares `MapRecorder`, which has to be complete
// for its `unique_ptr`.
MPEGMapBuilder::MPEGMapBuilder(MPEGMapBuilder&&) = default;

MPEGMapBuilder::~MPEGMapBuilder() {
    // A builder that was moved from, as `Clone` does, has no recorder and nothing to finish. A
    // failed one has already been rolled back.
    if (!recorder_ || failure_) return;
    try {
        // In a destructor virtual calls stop at this class, so a derived `OnGOPComputed` is not
        // reached from here. A subclass that needs it must have finished earlier.
        FinishOnce();
    } catch (...) {
        DebugPrintf("Error in ~MPEGMapBuilder().\n");
    }
}

/// After a failure, all further work fails in the same way.
template <typename Work>
auto MPEGMapBuilder::OrRollBack(Work work) {
    if (failure_) std::rethrow_exception(failure_);
    try {
        return work();
    } catch (...) {
        // These calls nest: `Build` wraps `ParseFilePieces`, which wraps the feeding that ends in
        // `Consume`. One exception may thus be caught and rolled back at several levels, which is
        // harmless as `RollBack` can be repeated.
        failure_ = std::current_exception();
        recorder_->RollBack();
        throw;
    }
}

void MPEGMapBuilder::Build(const FileSpec& file, const Tickler& tickler) {
    OrRollBack([&] { ParseFilePieces(FindInputPieces(file), tickler); });
}

void MPEGMapBuilder::ParseFilePieces(std::vector<FilePiece> pieces, const Tickler& tickler) {
    OrRollBack([&] { PieceInput(pieces).FeedTo(*this, tickler); });
    // Finishing comes before attaching, so that streams without entries are already gone. It needs
    // no wrapper, since `Finish` has its own.
    FinishOnce();
    AttachSourceParts(pieces);
}

void MPEGMapBuilder::FinishKeepingIncomplete() {
    // Has to be set before finishing, because `Finish` reads it when it builds the options.
    keep_incomplete_ = true;
    FinishOnce();
}

void MPEGMapBuilder::AttachSourceParts(std::span<const FilePiece> pieces, std::uint32_t modified_date) {
    std::vector<MapRecorder::SourcePart> parts;
    for (const FilePiece& piece : pieces)
        parts.push_back({piece.file.FullPath(), piece.start, piece.start + piece.length});
    OrRollBack([&] { recorder_->AttachSourceParts(parts, modified_date, false); });
}

void MPEGMapBuilder::AttachSourcePartsFromNames(std::span<const std::string> names,
                                                std::span<const std::uint64_t> lengths,
                                                std::uint32_t modified_date) {
    std::vector<MapRecorder::SourcePart> parts;
    // Entries without a partner in the other list are ignored.
    for (std::size_t i = 0; i < std::min(names.size(), lengths.size()); ++i)
        parts.push_back({names[i], 0, lengths[i]});
    OrRollBack([&] { recorder_->AttachSourceParts(parts, modified_date, true); });
}

std::size_t MPEGMapBuilder::Consume(ByteSpan bytes) {
    return OrRollBack([&] { return MPEGStreamParser::Consume(bytes); });
}

void MPEGMapBuilder::Finish() {
    OrRollBack([&] {
        // The order matters: the outer parser and then the program stream parser may still hold
        // data for the records, which must have it before they are completed. A bare video stream
        // never creates the program stream parser, hence the test.
        MPEGStreamParser::Finish();
        if (program_stream_parser_) program_stream_parser_->FinishOnce();
        recorder_->Finish({keep_incomplete_, [this](GOPBuilder& gop) { OnGOPComputed(gop); }});
    });
}

MPEGSystemStreamParser::ProgramStreamParser* MPEGMapBuilder::GetProgramStreamParser() {
    if (!program_stream_parser_) program_stream_parser_ = std::make_unique<MPMapBuilderPSParser>(*recorder_);
    return program_stream_parser_.get();
}

Base* MPEGMapBuilder::GetVideoParser() {
    // There are no pack headers to say where the data lies, so the current position is given to
    // the multiplex state before the record receives its payload.
    recorder_->Multiplex().BeginElementaryStream(Position());
    return recorder_->GetStreamRecord({stream_id::kVideo, 0}).BeginPayload(std::nullopt);
}
