#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/media/packet.h"
#include "platform/media/status.h"
#include "platform/media/stream_facts.h"

struct AVPacket;

namespace platform::media {

class MediaInput;

/// What the demuxer knows of the container as a whole.
struct ContainerFacts {
    /// ffprobe's format name, such as "avi", "mpeg", "mpegts", "matroska,webm" or "asf".
    std::string name;
    std::string long_name;
    /// Seconds; every time of the demuxer counts from here: the container's start, but in an MPEG program
    /// stream the first picture of its first video stream (its sound may begin a little before it). Where
    /// the container tells no start, such as in a bare video stream, it is the time at which the first
    /// picture is shown, so that this is 0.
    double start_time = 0.0;
    /// Seconds, 0.0 when nothing tells. Where the container tells no length and the library would only
    /// guess one from the bit rate, it is the end of the last packet, found by reading them all.
    double duration = 0.0;
    std::int64_t bit_rate = 0;
};

/// Splits a container into its streams' packets, in file order. It knows the container by its content,
/// never by a name, and reads nothing but its `MediaInput`: playlists, references to other files, file
/// patterns and URLs are refused. One thread at a time.
class Demuxer {
public:
    struct Opened;

    /// What `Open` reads the whole container for, beyond its header and the packets that describe its
    /// streams: the streams' and the container's lengths, and the grid that each film's pictures lie on.
    /// A reader that only copies packets, taking the streams' kinds, codecs and ids, needs neither.
    enum class Measures : std::int32_t { LengthsAndGrids, None };

    /// Reads the container's header and enough packets to describe its streams.
    static Opened Open(std::shared_ptr<MediaInput> input, Measures measures = Measures::LengthsAndGrids);

    struct Listed;
    /// The streams as the container's header lists them, without the packets that `Open` reads and decodes:
    /// their kind, codec, language, ids and whether one is an attached picture, but not always what only
    /// decoding tells, such as a picture's size, a rate or a length. A container that lists its streams in
    /// no header, as MPEG program and transport streams do, is opened in full for them.
    static Listed ListStreams(std::shared_ptr<MediaInput> input);

    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;
    ~Demuxer();

    /// Whether no packet has been read and no seek made since `Open`.
    bool IsUnread() const { return unread_; }
    /// Reads through `input` from now on, which must give the same bytes as the input it was opened on, such
    /// as another opening of the same file; or, with none, reads nothing until it is given one.
    void ReadFrom(std::shared_ptr<MediaInput> input);

    const ContainerFacts& Container() const { return container_; }
    std::span<const StreamFacts> Streams() const { return streams_; }

    /// The next packet of any stream; `EndOfStream` after the last.
    MediaStatus ReadPacket(Packet& packet);

    /// The next packet as `ReadPacket` gives it, stepping over a damaged stretch of a few reads;
    /// `InvalidData` where the damage runs on longer, so that it cannot keep a thread busy.
    MediaStatus ReadPacketPastDamage(Packet& packet);

    /// Moves so that the next packets of `stream` begin at its key frame at or before `seconds`, or at its
    /// first when none lies before. With `stream` -1 the container's default stream decides.
    MediaStatus SeekToTime(double seconds, std::int32_t stream = -1);

    /// Whether `SeekToByte` works: in MPEG program, system and elementary streams only.
    bool SeeksByByte() const;
    /// Moves to the first packet that starts at or after `position`.
    MediaStatus SeekToByte(std::int64_t position);

private:
    struct Library;

    explicit Demuxer(std::unique_ptr<Library> library);
    /// Gives each stream of pictures that come unevenly on a camera's grid, with gaps, that grid's rate.
    void FindPictureGrids();
    /// Ends each stream, and the container, where its packets from byte `from` on end.
    void MeasureByPackets(std::int64_t from);
    /// Ends the container, and its streams, where their last packets end, when its header or those of its
    /// streams claim far more: the packets are read from the last key frame before the claimed end.
    void CheckClaimedEnd();
    MediaStatus ReadFromContainer(Packet& packet);
    void Convert(AVPacket& read, Packet& packet) const;
    MediaStatus SeekNear(double seconds, std::int32_t stream);
    MediaStatus MoveToByte(std::int64_t position);
    bool KeyFrameLeads(std::int32_t stream, double seconds);

    std::unique_ptr<Library> library_;
    ContainerFacts container_;
    std::vector<StreamFacts> streams_;
    bool unread_ = true;
};

struct [[nodiscard]] Demuxer::Opened {
    MediaStatus status = MediaStatus::Failed;
    std::unique_ptr<Demuxer> demuxer;
};

struct [[nodiscard]] Demuxer::Listed {
    MediaStatus status = MediaStatus::Failed;
    std::vector<StreamFacts> streams;
    /// Seconds, the length that the container's header gives: a Matroska segment's duration, an MP4's movie
    /// header's, an FLV file's metadata's. 0.0 where it gives none, and in a transport stream, which declares
    /// none.
    double declared_duration = 0.0;
    /// ffprobe's format name of the container, as `ContainerFacts::name`.
    std::string container;
};

}  // namespace platform::media
