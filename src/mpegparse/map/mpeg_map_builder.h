#pragma once

#include <exception>
#include <span>

#include "mpegparse/map/file_piece.h"
#include "mpegparse/push/program_stream_parser.h"

class GOPBuilder;
class MapRecorder;
class Tickler;
namespace Stream {
class SessionFileEditor;
}

/// Indexes a program stream, a VOB set or a bare video stream. For each video, MPEG audio, AC-3 and LPCM
/// stream of each VOB it appends a stream file to the session, with its description and its MPEG map. The new
/// streams get the ids that follow `LastUniqueID`.
///
/// Call `Build`, or `Feed` the bytes and call `FinishOnce`. When any of them throws, the builder has taken
/// its stream files back out, `LastUniqueID` is as before, and nothing is left to finish.
///
/// ## Reading by the map
///
/// `BytePos` is an offset into the stream file's parts laid end to end, without CD sector framing. A pack
/// starts there or, in a bare video stream, the entry's own start code. Feed a new `DemuxMPEGStreamParser`
/// from that place, and drop the first bytes that it delivers:
///
///     video          `SequenceHeaderOffset` bytes; not 0 only when an earlier GOP begins in the same pack
///     MPEG audio     `FirstAccessUnitPtr` bytes
///     AC-3, LPCM     none, as the demultiplexer follows the packet's own pointer
///
/// The next byte is the *start of the entry*: its sequence or GOP header, or the audio frame that `PTS`
/// stamps. To read a bare video stream without the demultiplexer, take the file's bytes from `BytePos` on.
///
/// A video entry is one GOP. `GOPHeaderOffset`, `PictureStart` (in decoding order; a sequence end code adds
/// one) and `GOPEnd` count the stream's own bytes from the start of the entry, and the next entry starts at
/// `GOPEnd`. `PTS` is the time of the first picture shown. A VOBU without video has an entry with a
/// `VideoDuration` of 0.
///
/// Audio gets an entry at the first time-stamped frame after each video entry, and at its own first frame.
/// `GOPEnd` of the last entry is the stream's size from the start of its first. The other entries have one
/// only in LPCM, whose time stamps are often too coarse to tell where the next entry starts.
///
/// Times are 90 kHz ticks modulo 2^32. In a VOB they run from 0, with the gaps between VOBUs closed.
class MPEGMapBuilder : public MPEGSystemStreamParser::MPEGStreamParser {
public:
    explicit MPEGMapBuilder(const Stream::SessionFileEditor& session_file);
    MPEGMapBuilder(MPEGMapBuilder&&);
    /// Finishes the maps if that is still to do, but cannot report a failure.
    ~MPEGMapBuilder() override;

    std::unique_ptr<Base> Clone() override { return std::make_unique<MPEGMapBuilder>(std::move(*this)); }

    /// Maps all of `FindInputPieces(file)`. A file with no stream in it adds nothing, and is no error. A
    /// cancelled tickler ends the work with `msg::kUserCancel`.
    void Build(const FileSpec& file, const Tickler& tickler);
    /// Feeds the pieces, finishes and attaches them. A lone CDXA file is read without its sector framing.
    void ParseFilePieces(std::vector<FilePiece> pieces, const Tickler& tickler);

    /// As `FinishOnce`, but a last GOP that cannot be timed keeps its entry.
    void FinishKeepingIncomplete();

    /// Records in each finished stream file where its bytes lie, in the part of each piece's file where it
    /// has one. A `modified_date` of 0 stands for that of the first piece's file.
    void AttachSourceParts(std::span<const FilePiece> pieces, std::uint32_t modified_date = 0);
    /// The same for whole files that need not exist yet, each in a new part. A relative name starts at the
    /// session file's folder.
    void AttachSourcePartsFromNames(std::span<const std::string> names,
                                    std::span<const std::uint64_t> lengths, std::uint32_t modified_date);

protected:
    /// Called while finishing, when the pictures of a video entry have been timed.
    virtual void OnGOPComputed(GOPBuilder&) {}

private:
    std::size_t Consume(ByteSpan bytes) override;
    void Finish() override;

    MPEGSystemStreamParser::ProgramStreamParser* GetProgramStreamParser() override;
    Base* GetPESParser(std::uint8_t) override { return nullptr; }
    Base* GetVideoParser() override;

    template <typename Work>
    auto OrRollBack(Work work);

    std::unique_ptr<MapRecorder> recorder_;  ///< Stays put for the parsers of a clone.
    std::unique_ptr<MPEGSystemStreamParser::ProgramStreamParser> program_stream_parser_;
    bool keep_incomplete_ = false;
    std::exception_ptr failure_;
};
