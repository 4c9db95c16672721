#pragma once

#include <string>

#include "support/files.h"

namespace test {

/// The path of the file that `ffmpeg <arguments> <name>` makes. It is made once and kept in the build tree,
/// where all tests share it: use `CopyOfMedia` for anything that writes to it or beside it, as import does.
std::string CachedMedia(const std::string& name, const std::string& arguments);

/// Puts a copy of `CachedMedia(name, arguments)` into `folder` and returns its path.
std::string CopyOfMedia(const TempDir& folder, const std::string& name, const std::string& arguments);

/// Bare MPEG-2 video of a lavfi `source` ("testsrc"), 352x576 at 25 pictures a second, 4:3, in closed
/// groups of 12, so that every group can start a cell: that of another angle too. Its name is `source`.m2v.
std::string MakeAngleVideo(const TempDir& folder, const std::string& source, int pictures);

/// A copy of the ASF file `source`, put into `folder` as `name`, whose header says that its content is
/// encrypted: an extended content encryption object leads it. Its packets are the source's, in the clear.
std::string EncryptedAsfCopy(const TempDir& folder, const std::string& name, const std::string& source);

/// The JPEG with an EXIF segment in front of its others that holds nothing but `orientation` (1 to 8 and
/// beyond), as a camera marks how it was held: its TIFF header and directory big-endian or little-endian.
Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool big_endian);

/// The PNG with an eXIf chunk after its header that holds the same EXIF data as `WithExifOrientation`'s.
Bytes WithPngExifOrientation(const Bytes& png, int orientation, bool big_endian);

/// The program stream with one of its video packets, `share` of the way through them, carrying the id of a
/// second video stream (0xE1) in place of the first's (0xE0).
Bytes WithStrayVideoPacket(Bytes program_stream, double share);

/// The transport stream of 188-byte packets with the time stamps of one of its video PES packets, `share` of
/// the way through them, `seconds` later (earlier, below 0), as where a recorder's clock jumps for a picture;
/// with `stays`, those of every video PES packet from that one on, as where it jumps and stays jumped.
/// `moved` says which of a packet's stamps move: a damaged stamp moves its showing time alone.
enum class StampsMoved { Both, ShowingTime };
Bytes WithVideoStampedLater(Bytes transport_stream, double share, double seconds, bool stays = false,
                            StampsMoved moved = StampsMoved::Both);

/// The transport stream of 188-byte packets whose first video PES header gives `stream_id` in place of
/// 0xE0, as a damaged header does.
Bytes WithFirstVideoStreamId(Bytes transport_stream, std::uint8_t stream_id);

/// The transport stream of 188-byte packets with `count` of the packets of its video in a row, from `share`
/// of the way through them, each cut to its first `kept` bytes, or lost where `kept` is 0, as a weak signal
/// leaves a recording.
Bytes WithVideoPacketsCut(const Bytes& transport_stream, double share, std::size_t count, std::size_t kept);

/// The bare MPEG-2 video of a progressive sequence with every picture flagged to repeat its first field, as
/// a film is coded to be shown at half its rate: each frame is shown twice or, with `thrice`, three times.
Bytes WithEveryPictureRepeated(Bytes video, bool thrice);

/// What `ffmpeg -i <path> <arguments> -` writes. Throws when ffmpeg fails or reports an error.
Bytes FfmpegOutput(const std::string& path, const std::string& arguments);

/// The share of samples at which the sound stream of the file that ffmpeg's `stream` specifier names ("a:1",
/// "i:0x80") crosses zero, as its astats measures it: a tone of f Hz at a rate of r Hz crosses 2f/r. Throws
/// when ffmpeg measures nothing.
double ZeroCrossingRate(const std::string& path, const std::string& stream);

}  // namespace test
