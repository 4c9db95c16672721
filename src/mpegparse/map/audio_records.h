#pragma once

#include "mpegparse/audio/audio_frame_size_sequence.h"
#include "mpegparse/map/stream_record.h"
#include "mpegparse/push/audio_parsers.h"

/// What the maps of all audio share: an entry after each access point of the video, placed so that a
/// demultiplexer which starts there meets the entry's packet before any other of the stream.
class AudioRecord : public StreamRecord {
protected:
    using StreamRecord::StreamRecord;

    /// To be called as each packet begins.
    void NotePacket();
    bool IsFirstPacketOfPack() const { return previous_packet_pack_ != packet_pack_; }

    bool IsEntryDue() const { return !HasEntries() || access_point_count_ != multiplex_.AccessPointCount(); }
    /// For the current packet.
    void OpenEntry(std::optional<std::uint64_t> pts, std::uint32_t first_access_unit_pointer);

    /// Sets the size, and the duration that follows from it at the stream's bit rate.
    void SetDurationFromSize(std::uint64_t size) const;

private:
    std::optional<std::uint64_t> packet_pack_;
    std::optional<std::uint64_t> previous_packet_pack_;
    std::uint64_t access_point_count_ = 0;  ///< When the latest entry was opened.
};

/// Maps an MPEG audio stream frame by frame, and records the sizes of its frames.
class MPEGAudioRecord final : public AudioRecord, private MPEGSystemStreamParser::AudioElementaryParser {
public:
    MPEGAudioRecord(const Stream::StreamFileEditor& stream_file, MultiplexState& multiplex)
        : AudioRecord(stream_file, multiplex) {}

    Base* BeginPayload(std::optional<std::uint64_t> pts) override;

private:
    void OnFrameHeader(const MPEGSystemStreamParser::AudioFrameHeader& frame) override;
    void FinishStream(const FinishOptions&) override;

    void StartEntry(const MPEGSystemStreamParser::AudioFrameHeader& frame);
    void CloseEntry();

    std::optional<std::uint64_t> latest_pts_;
    bool packet_has_pts_ = false;
    // The stream offsets at which the current packet, and the stream's first in the current pack, begin.
    std::uint64_t packet_offset_ = 0;
    std::uint64_t pack_offset_ = 0;
    std::uint64_t first_frame_offset_ = 0;  ///< What lies before it is no part of the stream.

    std::optional<AudioFrameSizeSequence> frame_sizes_;
    std::uint64_t samples_in_entry_ = 0;
};

/// Maps an AC-3 or LPCM stream from the headers of its packets.
class PrivateAudioRecord final : public AudioRecord {
public:
    PrivateAudioRecord(const Stream::StreamFileEditor& stream_file, MultiplexState& multiplex);

    // `pts` is the latest of private stream 1, and the packet's own if `is_stamped`.
    /// Answers whether an entry begins with the packet.
    bool OnPacket(const MPEGSystemStreamParser::AC3SubstreamHeader& header, std::uint64_t pts,
                  bool is_stamped);
    void OnLPCMPacket(const MPEGSystemStreamParser::LPCMSubstreamHeader& header, std::uint64_t pts,
                      bool is_stamped);

    /// The stream begins with its first entry.
    MPEGSystemStreamParser::Base* BeginPayload(std::optional<std::uint64_t>) override {
        return HasEntries() ? parser_.get() : nullptr;
    }

private:
    void FinishStream(const FinishOptions&) override;

    std::unique_ptr<MPEGSystemStreamParser::Base> parser_;
    std::uint64_t entry_offset_ = 0;  ///< Where in an LPCM stream the latest entry starts.
};
