// The bytes of the files that a formatter has described.

#include <array>
#include <numeric>
#include <sstream>

#include "core/errors/file_error.h"
#include "core/errors/image_messages.h"
#include "core/errors/trace.h"
#include "core/media/stream_id.h"
#include "core/tree/av_tree.h"
#include "core/util/sector.h"
#include "core/util/text_bytes.h"
#include "dvd/driver/formatter/formatter.h"
#include "model/image/dir_entry.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "mpegparse/map/mpeg_map_rt_stream.h"
#include "storage/rtstream/binary_tree.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/read_status.h"
#include "storage/rtstream/ring_rt_stream.h"

namespace Image {
namespace {

std::uint64_t SizeOf(const DirEntry& file) { return std::uint64_t{file.GetSectors()} * kSectorSize; }

/// The file and, for the first part of a title's VOBs, the parts that follow it without a gap.
std::vector<DirEntry> FilesOfStream(const DirEntry& first) {
    constexpr std::string_view kFirstPartEnding = "1.VOB";

    std::vector<DirEntry> files = {first};
    std::string name = first.GetFileName();
    if (!name.ends_with(kFirstPartEnding)) return files;

    for (char part = '2'; part <= '9'; ++part) {
        name[name.size() - kFirstPartEnding.size()] = part;
        const DirEntry next = first.GetParentEntry().FindFile(name, NameMatch::Exact);
        if (!next.IsValid()) break;
        files.push_back(next);
    }
    return files;
}

std::optional<std::uint8_t> AudioNumberOf(StreamKey key) {
    if (stream_id::IsAudio(key.stream_id)) return key.stream_id & substream_id::kAudioNumberMask;
    if (key.stream_id == stream_id::kPrivate1 && !substream_id::IsSubpicture(key.substream_id))
        return key.substream_id & substream_id::kAudioNumberMask;
    return std::nullopt;
}

/// Gives the streams that the project copy plays the IDs that it knows them by, and the others the IDs
/// after the highest of those.
void NumberArchivedStreams(const Stream::SessionFileEditor& session,
                           const std::vector<Formatter::ArchivedStream>& wanted) {
    if (wanted.empty()) return;
    std::uint32_t next = 0;
    for (const Formatter::ArchivedStream& stream : wanted) next = std::max(next, stream.unique_id);

    for (std::uint32_t index = 0; index < session.GetStreamFileCount(); ++index) {
        const Stream::StreamFileEditor stream_file = session.GetStreamFile(index);
        const Stream::MPEGMapEditor map = stream_file.GetMPEGMap();
        const StreamKey key{static_cast<std::uint8_t>(map.GetStreamID()),
                            static_cast<std::uint8_t>(map.GetSubstreamID())};
        const auto found = std::ranges::find_if(wanted, [&](const Formatter::ArchivedStream& stream) {
            if (stream.vob_id != map.GetVOBID()) return false;
            return stream.video ? stream_id::IsVideo(key.stream_id)
                                : AudioNumberOf(key) == stream.audio_number;
        });
        stream_file.GetStreamInfoEditor().SetUniqueID(found != wanted.end() ? found->unique_id : ++next);
    }
    session.SetLastUniqueID(next);
}

/// Finishes the map with the last byte of its files. The image writer only lets go of a stream, which would
/// leave a failure nobody to reach.
class disc_map_rt_stream final : public MPEG_map_rt_stream {
public:
    disc_map_rt_stream(ref_ptr<rt_stream> inner, const Stream::SessionFileEditor& session,
                       std::vector<std::string> paths, const std::vector<std::uint64_t>& sizes, AFPTime date,
                       std::vector<Formatter::ArchivedStream> numbering)
        : MPEG_map_rt_stream(std::move(inner), session, std::move(paths), sizes, date),
          session_(session),
          numbering_(std::move(numbering)),
          unread_(std::reduce(sizes.begin(), sizes.end())) {}

    transfer read(buffer bytes) override {
        const transfer done = MPEG_map_rt_stream::read(bytes);
        unread_ -= std::min<std::uint64_t>(done.count, unread_);
        if (unread_ == 0 && !numbered_) {
            finish();
            NumberArchivedStreams(session_, numbering_);
            numbered_ = true;
        }
        return done;
    }

    transfer copy_to(rt_stream& destination, std::size_t count) override {
        return copy_through_buffer(*this, destination, count);
    }

private:
    Stream::SessionFileEditor session_;
    std::vector<Formatter::ArchivedStream> numbering_;
    std::uint64_t unread_;
    bool numbered_ = false;
};

/// A file that continues a title set's first VOB file: its bytes go on through the first file's map.
class continued_map_rt_stream final : public filter_rt_stream {
public:
    continued_map_rt_stream(ref_ptr<rt_stream> map, ref_ptr<rt_stream> own)
        : filter_rt_stream(own.get()), map_(std::move(map)), own_(std::move(own)) {}

    transfer read(buffer bytes) override {
        static_cast<disc_map_rt_stream&>(*map_).set_inner(own_.get());
        return map_->read(bytes);
    }

    transfer copy_to(rt_stream& destination, std::size_t count) override {
        return copy_through_buffer(*this, destination, count);
    }

private:
    ref_ptr<rt_stream> map_;
    ref_ptr<rt_stream> own_;
};

/// Maps the MPEG data as it passes, into the archived session that the entry names. One copy is enough for
/// that.
ref_ptr<rt_stream> MapWhileReading(ref_ptr<rt_stream> stream, const DirEntry& entry, AFPTime date,
                                   std::vector<Formatter::ArchivedStream> numbering) {
    const DirEntry session = entry.GetRootEntry().FindByPath(entry.GetMPEGMapPath());
    entry.SetMPEGMapPath("");

    // An archived session lies three folders below the root of the disc.
    const std::string folder = "../../../" + entry.GetParentEntry().GetFileName() + "/";
    std::vector<std::string> paths;
    std::vector<std::uint64_t> sizes;
    for (const DirEntry& file : FilesOfStream(entry)) {
        paths.push_back(folder + file.GetFileName());
        sizes.push_back(SizeOf(file));
    }
    return std::make_shared<disc_map_rt_stream>(std::move(stream), session.GetSessionFile(), std::move(paths),
                                                sizes, date, std::move(numbering));
}

/// The name of the title set's first VOB file, for a file that continues it.
std::optional<std::string> FirstFileOf(const std::string& name) {
    constexpr std::string_view kEnding = ".VOB";
    if (name.size() <= kEnding.size() + 1 || !name.ends_with(kEnding)) return std::nullopt;
    const char number = name[name.size() - kEnding.size() - 1];
    if (number < '2' || number > '9') return std::nullopt;
    std::string first = name;
    first[name.size() - kEnding.size() - 1] = '1';
    return first;
}

void ReadToEnd(rt_stream& stream) {
    std::array<std::uint8_t, kSectorSize> sector;
    rt_stream::transfer done;
    do {
        done = stream.read(sector);
    } while (done.moved_all(sector.size()));
    if (IsReadFailure(done.status)) throw_if_stream_failed(done.status);
}

/// The entry's session in the binary form, with zeros up to the size that the layout has reserved for it.
ref_ptr<rt_stream> OpenSession(const DirEntry& entry) {
    std::ostringstream out;
    WriteBinary(out, *entry.GetSessionFile().Tree());
    const std::string_view written = out.view();
    if (written.size() > SizeOf(entry)) {
        DebugPrintf("Actual Stream size : %zu exceeds estimated stream size: %u file: %s\n",
                    SectorsFor(written.size()), entry.GetSectors(), entry.GetFileName().c_str());
        FileError::ThrowWithText(msg::kInvalidStreamFile, entry.GetFileName());
    }

    const auto stream = std::make_shared<ring_rt_stream>(SizeOf(entry));
    write_exactly(*stream, BytesOfText(written));
    throw_if_stream_failed(try_write_zeros(*stream, SizeOf(entry) - written.size()));
    return stream;
}

}  // namespace

ref_ptr<rt_stream> Formatter::open_stream(const DirEntry& entry, bool with_sector_headers, Fork fork) {
    if (fork == Fork::Resource || !entry.IsValid() || entry.IsRoot()) return nullptr;

    if (!get_own_folder_names().contains(entry.GetParentEntry().GetFileName())) {
        return entry.FindSessionFile().IsValid() ? OpenSession(entry) : nullptr;
    }
    const std::string folder = entry.GetParentEntry().GetFileName() + "/";
    ref_ptr<rt_stream> mapped;
    if (!entry.GetMPEGMapPath().empty()) {
        const auto numbering = archived_streams_.find(entry.GetFileName());
        mapped = MapWhileReading(
            open_own_stream(entry, false), entry, build_time_,
            numbering == archived_streams_.end() ? std::vector<ArchivedStream>() : numbering->second);
        if (FilesOfStream(entry).size() > 1) open_maps_[folder + entry.GetFileName()] = mapped;
    } else if (const auto first = FirstFileOf(entry.GetFileName())) {
        const auto map = open_maps_.find(folder + *first);
        if (map != open_maps_.end())
            mapped = std::make_shared<continued_map_rt_stream>(map->second, open_own_stream(entry, false));
    }
    if (!mapped) return open_own_stream(entry, with_sector_headers);
    if (!with_sector_headers) return mapped;
    // A map's positions are those of the file on the disc, which has no sector headers.
    ReadToEnd(*mapped);
    return open_own_stream(entry, with_sector_headers);
}

}  // namespace Image
