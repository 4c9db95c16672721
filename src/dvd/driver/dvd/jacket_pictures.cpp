/*
 * Makes the jacket pictures of a project, in three sizes, from one frame of the chosen source. The
 * frame is decoded first, then earlier pictures are deleted, and for each size a still is encoded
 * into the video folder and wrapped as a program stream in the jacket folder. The wrapping writes
 * packs of one sector each, and a small planner decides how much payload, stuffing or padding each
 * of them holds. A read or write that fails while packing removes the output before the error is
 * thrown.
 */
#include "dvd/driver/dvd/jacket_pictures.h"

#include <array>
#include <cstdint>
#include <vector>

#include "codecs/video_encoder/still_encoder.h"
#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/image_messages.h"
#include "core/errors/storage_status.h"
#include "core/media/dvd_file_names.h"
#include "core/media/frame_sizes.h"
#include "core/media/stream_id.h"
#include "core/util/sector.h"
#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/retrieval/frame_retrieval.h"
#include "dvd/mux/writers/pack_builder.h"
#include "macros/project/project_folders.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "schema/deduva/stream_ref.h"
#include "sessions/basic_session_file_mgr.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

// The width is the same for both standards; the height and the file name depend on it.
struct JacketSize {
    std::int32_t width;
    std::int32_t ntsc_height;
    std::int32_t pal_height;
    const char* ntsc_name;
    const char* pal_name;
};

constexpr std::array<JacketSize, 3> kJacketSizes{{
    {frame_size::kFullWidth, frame_size::kNTSCHeight, frame_size::kPALHeight, "J00___5L", "J00___6L"},
    {176, 112, 144, "J00___5M", "J00___6M"},
    {96, 64, 80, "J00___5S", "J00___6S"},
}};

// Both extensions go with the same base name: the still J00___5L.M2V becomes the program stream
// J00___5L.MP2.
constexpr char kStillExtension[] = ".M2V";
constexpr char kProgramStreamExtension[] = ".MP2";

constexpr std::size_t kFileBufferSize = 256 * 1024;

// What the headers of a pack take before the payload: the pack header, the packet header with its flags and
// header length, and in the first pack the two time stamps and the buffer extension.
constexpr std::size_t kPackHeaderSize = 14;
// Two flag bytes and the byte that gives the header length.
constexpr std::size_t kPacketFlagsSize = 3;
constexpr std::size_t kFirstPacketFieldsSize = 2 * pes::kTimeStampSize + pes::kBufferFieldSize;
constexpr std::size_t kLaterCapacity =
    kSectorSize - kPackHeaderSize - CPackBuilder::kPacketHeaderSize - kPacketFlagsSize;
// With the 6-byte packet header and 5-byte time stamps of MPEG-2, a later pack holds 2048 - 14 - 6
// - 3 = 2025 bytes. The first also carries 13 bytes of fields, which leaves 2012.
constexpr std::size_t kFirstCapacity = kLaterCapacity - kFirstPacketFieldsSize;

// A shortfall this small is made up with stuffing in the packet header; a larger one gets a padding packet.
constexpr std::size_t kMostStuffing = 7;
// An excess this small cannot go to the next pack without leaving a padding packet too short to write, so
// this pack carries that much less.
constexpr std::size_t kSmallestCarry = 4;

constexpr std::uint8_t kOriginalOrCopy = 0x81;
constexpr std::uint8_t kFirstPacketFlags = 0xC1;  // both time stamps and the extension
constexpr std::uint8_t kBufferExtensionOnly = 0x1E;
// The two fixed bits at the top of the 16-bit buffer field; the bound is combined into the 14 bits
// below them.
constexpr std::uint16_t kBufferFieldPrefix = 0b01 << 14;

// The picture is shown one frame after it is decoded: 83,003 - 80,000 is 3003 units, a frame at
// 29.97 Hz, and 83,600 - 80,000 is 3600, a frame at 25 Hz.
constexpr std::uint32_t kNTSCPresentation = 83'003;  // 90 kHz units
constexpr std::uint32_t kPALPresentation = 83'600;
constexpr std::uint32_t kDecoding = 80'000;

// 2048 bytes at 10.08 Mbit/s, in units of the 27 MHz clock.
constexpr double kPackDuration = kSectorSize * 8.0 * kTicksPerSecond / 10'080'000.0;

// Payload and stuffing together fill the capacity exactly unless padding is set. The pack writer
// relies on this to end each pack on the sector boundary.
struct PackLayout {
    std::size_t payload = 0;
    std::size_t stuffing = 0;
    bool padding = false;  ///< The rest of the pack is a padding packet.
};

// For a capacity of 2025: 5000 bytes remaining fill the pack; 2027 exceed it by 2, so 2023 go in
// with 2 of stuffing and 4 are left for the next pack; 2020 go in whole with 5 of stuffing; 2017
// leave a gap of 8, which becomes a padding packet. The payload is never 0 while bytes remain, so
// the caller's loop always advances.
PackLayout LayOutPack(std::size_t remaining, std::size_t capacity) {
    if (remaining >= capacity) {
        const std::size_t excess = remaining - capacity;
        if (excess == 0 || excess >= kSmallestCarry) return {.payload = capacity};
        return {.payload = capacity - excess, .stuffing = excess};
    }
    if (remaining + kMostStuffing >= capacity)
        return {.payload = remaining, .stuffing = capacity - remaining};
    return {.payload = remaining, .padding = true};
}

// Leaves no cut or stale picture behind for the disc to carry.
[[noreturn]] void FailOn(universal_file_rt_stream& output, const FileSpec& output_file,
                         const FileSpec& subject, std::int32_t status) {
    // If the stream cannot remove its own file, deletion by path is tried as a second way.
    if (output.remove_file() != 0 && output_file.Exists()) {
        try {
            output_file.Delete();
        } catch (const QK_X&) {
            // The failure below is the one to report.
        }
    }
    // A short write can come with a status of 0, which would say nothing about the failure, so it
    // is reported as a write error.
    FileError::ThrowFileError(status != 0 ? status : StorageErr::kDiskWriteError, subject);
}

FileSpec JacketFolder(const ZREditor& project) {
    const FileSpec folder = project.GetWorkingDirectory().Lookup(kJacketPictureFolder);
    // A plain file of that name would stand in the way of the folder, so it is refused before the
    // directory is asked for.
    if (folder.Exists() && !folder.IsDirectory())
        FileError::ThrowWithText(msg::kCannotCreateWorkingDirectory, folder);
    return ZREditorMacros::GetJacketPictureDirectory(project);
}

bool DecodeFrame(const ZREditor& project, const DVDStream& stream, const FileSpec& file, WinPIPixmap& frame) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    // Sound is turned away here, and TakeFrame makes an error of the false result.
    if (!stream.IsVideo()) return false;
    // Tested before motion video, so a navigable stream goes through the project cache even if it
    // is both. All three ways take the frame at time 0.
    if (stream.IsNavigable()) {
        ZREditorMacros::GetVideoFrame(stream, 0.0, *decoders, project.GetProjectCache(), frame, false,
                                      std::nullopt, std::nullopt);
        return true;
    }
    if (stream.IsMotionVideo()) {
        return decoders->Load(file, FileSpec(), true, true, 0.0) &&
               decoders->GetFrame(frame, 0.0, nullptr, std::nullopt);
    }
    decoders->OpenForFrames(file);
    return decoders->GetFrame(frame, 0.0, nullptr, std::nullopt);
}

// One frame of the source, whatever kind of video it is. A source that gives none, sound or a file that no
// longer decodes, is -27326 naming the file.
WinPIPixmap TakeFrame(const ZREditor& project, const BasicSessionFileMgr& media) {
    const DVDStream& stream = media.GetStream();
    const FileSpec file = stream.GetFile();
    WinPIPixmap frame(0, 0, 32);
    bool delivered = false;
    try {
        delivered = DecodeFrame(project, stream, file, frame);
    } catch (const QK_X& error) {
        // Only a cancel by the user passes through. Any other error leaves delivered false and
        // ends in the message below, which names the file.
        if (error.Is(msg::kUserCancel)) throw;
    }
    // A decoder can report success and still leave the pixmap without a size, which could not be
    // scaled.
    if (!delivered || frame.GetWidth() <= 0 || frame.GetHeight() <= 0)
        FileError::ThrowWithText(msg::kInvalidStreamFile, file);
    return frame;
}

// Pictures of earlier builds, of either standard, must not reach this disc.
void DeleteEarlierPictures(const FileSpec& folder) {
    for (const JacketSize& size : kJacketSizes) {
        for (const char* name : {size.ntsc_name, size.pal_name}) {
            // Only the program streams are deleted here; the stills lie in the video folder, and
            // EncodeJacketStill replaces them one by one.
            const FileSpec file = folder.Lookup(std::string(name) + kProgramStreamExtension);
            if (file.Exists()) file.Delete();
        }
    }
}

void EncodeJacketStill(const WinPIPixmap& frame, bool ntsc, std::int32_t width, std::int32_t height,
                       const FileSpec& still) {
    if (still.Exists()) still.Delete();

    WinPIPixmap scaled(kInBitmap, width, height, 32);
    // The whole frame is stretched to the target, with no cropping and no borders, so a source of
    // another shape is distorted to fit.
    scaled.StretchBits(frame, PiRect(0, 0, width, height), PiRect(0, 0, frame.GetWidth(), frame.GetHeight()));
    WinPIPixmap picture;
    picture.Copy(scaled);

    MPEGStillEncoder encoder;
    encoder.videoMode = ntsc ? MPEGStillEncoder::k525Lines : MPEGStillEncoder::k625Lines;
    encoder.width = width;
    encoder.height = height;
    // Set for every picture, whatever the shape of the source.
    encoder.aspect = MPEGStillEncoder::k4By3;
    encoder.Encode(still, picture);
}

}  // namespace

bool MakeJacketPictures(const ZREditor& project) {
    const auto source = project.GetJacketPicture();
    // Without a chosen source it returns before any folder or file is touched, and the caller then
    // adds nothing to the disc.
    if (source.GetSFRef().empty() || source.GetStreamID() == 0) return false;

    const FileSpec jackets = JacketFolder(project);
    const BasicSessionFileMgr media(project, source.GetSFRef(), source.GetStreamID());
    // Taken before the earlier pictures are deleted, so a source that cannot be decoded leaves
    // them in place.
    const WinPIPixmap frame = TakeFrame(project, media);

    DeleteEarlierPictures(jackets);
    const bool ntsc = project.GetZROverview().GetIsNTSC();
    const FileSpec video = ZREditorMacros::GetVideoDirectory(project);
    for (const JacketSize& size : kJacketSizes) {
        const FileSpec still =
            video.Lookup(std::string(ntsc ? size.ntsc_name : size.pal_name) + kStillExtension);
        EncodeJacketStill(frame, ntsc, size.width, ntsc ? size.ntsc_height : size.pal_height, still);
        // Finds the output name from the still's own base name and reads the standard from the
        // project again, so name, height and time stamps agree.
        WriteJacketProgramStream(project, still);
    }
    return true;
}

void WriteJacketProgramStream(const ZREditor& project, const FileSpec& still) {
    const FileSpec output = JacketFolder(project).Lookup(still.BaseName() + kProgramStreamExtension);
    PackJacketStill(project.GetZROverview().GetIsNTSC(), still, output);
}

void PackJacketStill(bool ntsc, const FileSpec& input, const FileSpec& output) {
    universal_file_rt_stream in_file(input, universal_file_rt_stream::kRead);
    buffered_rt_stream in(&in_file, kFileBufferSize, 0);
    universal_file_rt_stream out_file(output,
                                      universal_file_rt_stream::kWrite | universal_file_rt_stream::kTruncate);
    // Only the output side is buffered here, so a write may not reach the file until the flush at
    // the end.
    buffered_rt_stream out(&out_file, 0, kFileBufferSize);

    const auto [input_size, size_status] = in_file.get_file_size();
    if (size_status != 0) FailOn(out_file, output, output, size_status);

    const Ticks presentation = Ticks{ntsc ? kNTSCPresentation : kPALPresentation} * kTicksPer90kHz;
    const Ticks decoding = Ticks{kDecoding} * kTicksPer90kHz;
    auto remaining = static_cast<std::size_t>(input_size);
    // A pack lasts about 43,885.7 ticks. The sum is kept as a fraction and cut only when it is
    // written, so the error does not grow from pack to pack.
    double clock = 0.0;
    std::array<std::uint8_t, kSectorSize> pack{};
    for (bool first = true; remaining > 0; first = false) {
        const PackLayout layout = LayOutPack(remaining, first ? kFirstCapacity : kLaterCapacity);
        const std::size_t fields = first ? kFirstPacketFieldsSize : 0;

        CPackBuilder builder(pack);
        builder.WritePackHeader(static_cast<Ticks>(clock));
        // The length covers all that follows the length field. A full first pack gives 2012 + 13 +
        // 0 + 3 = 2028 and a full later one 2025 + 0 + 0 + 3 = 2028; with the headers of 6 and 14
        // bytes both come to 2048.
        builder.WritePacketHeader(stream_id::kVideo,
                                  layout.payload + fields + layout.stuffing + kPacketFlagsSize);
        builder.PutU8(kOriginalOrCopy);
        builder.PutU8(first ? kFirstPacketFlags : 0);
        // A reader skips this many bytes to find the payload, so stuffing must be counted along
        // with the fields. A full first pack has 13 here, a full later one 0.
        builder.PutU8(static_cast<std::uint32_t>(fields + layout.stuffing));
        if (first) {
            // The order is fixed by the flags: presentation time, decoding time, then the
            // extension. Only the first pack carries them, as the whole stream is a single
            // picture.
            builder.WriteTimeStamp(CPackBuilder::Stamp::PTSBeforeDTS, presentation);
            builder.WriteTimeStamp(CPackBuilder::Stamp::DTS, decoding);
            builder.PutU8(kBufferExtensionOnly);
            builder.PutU16BE(kBufferFieldPrefix | buffer_bound::kVideo);
        }
        // Stuffing belongs to the packet header, so it has to be written after the fields and
        // before the payload.
        builder.WriteStuffing(layout.stuffing);
        const auto payload = builder.Take(layout.payload);
        // The payload is read straight into the pack. Its length was planned from the file size,
        // so a short read without an error of its own means the file ended too early, and it
        // counts as a read error.
        if (const auto read = in.read(payload); !read.moved_all(payload.size()))
            FailOn(out_file, output, input, read.ok() ? StorageErr::kDiskReadError : read.status);
        // The buffer is used again for each pack, so the space after a short payload has to be
        // filled for the sector to be complete.
        if (layout.padding) builder.WritePaddingPacket();

        if (const auto written = out.write(pack); !written.moved_all(pack.size()))
            FailOn(out_file, output, output, written.status);
        remaining -= layout.payload;
        clock += kPackDuration;
    }
    // The buffer has to be emptied into the file before that is closed. Both results are checked,
    // because an error in delayed writing may show only here.
    if (const std::int32_t status = out.flush(); status != 0) FailOn(out_file, output, output, status);
    if (const std::int32_t status = out_file.close(); status != 0) FailOn(out_file, output, output, status);
}
