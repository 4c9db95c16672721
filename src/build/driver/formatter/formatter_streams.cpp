// The bytes of the files that a formatter has described.

#include <array>
#include <numeric>
#include <sstream>

#include "build/driver/formatter/formatter.h"
#include "core/errors/file_error.h"
#include "core/errors/image_messages.h"
#include "core/errors/trace.h"
#include "core/tree/av_tree.h"
#include "core/util/sector.h"
#include "core/util/text_bytes.h"
#include "image/dir_entry.h"
#include "mpegparse/map/mpeg_map_rt_stream.h"
#include "storage/rtstream/binary_tree.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/read_status.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "streams/session/session_file_editor.h"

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

/// Finishes the map with the last byte of its files. The image writer only lets go of a stream, which would
/// leave a failure nobody to reach.
class disc_map_rt_stream final : public MPEG_map_rt_stream {
public:
    disc_map_rt_stream(ref_ptr<rt_stream> inner, const Stream::SessionFileEditor& session,
                       std::vector<std::string> paths, const std::vector<std::uint64_t>& sizes, AFPTime date)
        : MPEG_map_rt_stream(std::move(inner), session, std::move(paths), sizes, date),
          unread_(std::reduce(sizes.begin(), sizes.end())) {}

    transfer read(buffer bytes) override {
        const transfer done = MPEG_map_rt_stream::read(bytes);
        unread_ -= std::min<std::uint64_t>(done.count, unread_);
        if (unread_ == 0) finish();
        return done;
    }

    transfer copy_to(rt_stream& destination, std::size_t count) override {
        return copy_through_buffer(*this, destination, count);
    }

private:
    std::uint64_t unread_;
};

/// Maps the MPEG data as it passes, into the archived session that the entry names. One copy is enough for
/// that.
ref_ptr<rt_stream> MapWhileReading(ref_ptr<rt_stream> stream, const DirEntry& entry, AFPTime date) {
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
                                                sizes, date);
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
    if (!entry.GetMPEGMapPath().empty()) {
        ref_ptr<rt_stream> mapped = MapWhileReading(open_own_stream(entry, false), entry, build_time_);
        if (!with_sector_headers) return mapped;
        // A map's positions are those of the file on the disc, which has no sector headers.
        ReadToEnd(*mapped);
    }
    return open_own_stream(entry, with_sector_headers);
}

}  // namespace Image
