/*
 * Lays parts of files end to end as one run of positions and serves reads of it through one
 * buffer. A read finds the part by its position, turns that into an offset in the part's data and
 * refills the buffer only when the position lies outside it. Sources made from a stream file first
 * look in a list, common to the process and guarded by a mutex, for a buffer that already has the
 * bytes. Large reads that start outside the buffer go straight to the caller's memory.
 */
#include "sessions/estreams/reading/media_source.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "core/errors/general_messages.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/session/stream_file_editor.h"
#include "mpegparse/mpeg_input.h"
#include "sessions/estreams/reading/media_file.h"
#include "storage/rtstream/multi_rt_stream.h"
#include "storage/rtstream/read_status.h"

namespace {

// No part ends beyond this, so the sum of a position and an offset cannot wrap.
constexpr std::uint64_t kLargestOffset = std::numeric_limits<std::int64_t>::max();

ref_ptr<rt_stream> OpenPart(const FileSpec& file, bool is_alone) {
    if (!is_alone) return OpenMediaFile(file, kVideoFileFailure);
    return NamingFile(file.FullPath(), kVideoFileFailure, [&] { return OpenMPEGData(file); });
}

/// The buffers that sources hold now, by the bytes that they hold: a source that needs the same bytes takes
/// the buffer instead of reading them again. A buffer is lent only while one of them still holds it, so
/// nothing stays behind when they are done.
class SharedBuffers {
public:
    using Buffer = std::shared_ptr<std::vector<std::uint8_t>>;

    // Only borrows the name for a lookup; Lend copies it, because an entry can outlive the source
    // that made it.
    struct Key {
        std::string_view file;
        std::uint64_t offset;
        std::size_t size;
    };

    /// The buffer of those bytes and how many it holds, if some source holds it.
    std::pair<Buffer, std::size_t> Find(const Key& key) {
        const std::scoped_lock lock(mutex_);
        for (const Held& held : held_) {
            if (held.file == key.file && held.offset == key.offset && held.size == key.size) {
                // Locking under the mutex raises the use count before Reuse can look at it, so the
                // owner sees that the buffer is taken.
                if (Buffer buffer = held.buffer.lock()) return {std::move(buffer), held.count};
            }
        }
        return {};
    }

    /// A buffer to read into: `own` when no other source holds it, else a new one.
    Buffer Reuse(Buffer own, std::size_t size) {
        {
            const std::scoped_lock lock(mutex_);
            if (own && own.use_count() != 1) own = nullptr;
            // Entries for `own` go before it is written again, or a source could find new bytes
            // under the old key. Neither pointer ordering before the other means that both share
            // one owner, which also works without locking the weak one.
            std::erase_if(held_, [&](const Held& held) {
                return held.buffer.expired() ||
                       (own && !held.buffer.owner_before(own) && !own.owner_before(held.buffer));
            });
        }
        if (!own) own = std::make_shared<std::vector<std::uint8_t>>();
        own->resize(size);
        return own;
    }

    /// Lends `buffer`, which holds `count` of the bytes of `key`, from now on.
    void Lend(const Key& key, const Buffer& buffer, std::size_t count) {
        const std::scoped_lock lock(mutex_);
        held_.push_back({std::string(key.file), key.offset, key.size, buffer, count});
    }

private:
    struct Held {
        std::string file;
        std::uint64_t offset;
        std::size_t size;
        std::weak_ptr<std::vector<std::uint8_t>> buffer;
        std::size_t count;
    };

    std::mutex mutex_;
    std::vector<Held> held_;
};

SharedBuffers& Shared() {
    static SharedBuffers buffers;
    return buffers;
}

}  // namespace

MediaSource::MediaSource(const FileSpec& file, ref_ptr<file_rt_stream> data, std::string_view failure_text)
    : failure_text_(failure_text) {
    const auto [size, status] = data->get_file_size();
    if (status != 0) ThrowMediaError(status, failure_text_, file.FullPath());
    // Without a shared name this source neither looks for buffers of others nor lends its own.
    AddPart(file, std::move(data), 0, size);
}

MediaSource::MediaSource(const Stream::StreamFileEditor& stream_file, const FileSpec& base)
    : failure_text_(kVideoFileFailure) {
    const auto parts = stream_file.FindSystemStreamParts();
    // Size and PartAt take the last part, so there must be one.
    if (parts.Empty()) QK_X::ThrowDVDErr(msg::kInternalSoftwareError);
    for (const Stream::SystemStreamPartEditor& part : parts) {
        const FileRef reference = part.GetFile();
        const FileSpec file =
            NamingFile(reference.GetFullPathName(), failure_text_, [&] { return reference.Resolve(base); });
        const bool alone = parts.Size() == 1;
        ref_ptr<rt_stream> data = OpenPart(file, alone);
        // An end of 0 stands for all that the opened data can read, which has to be asked before
        // `data` is moved away.
        const std::uint64_t to = part.GetTo() != 0 ? part.GetTo() : data->read_space();
        // A lone file is opened in another way, so the same offset can mean other bytes; the
        // prefix keeps the two from sharing.
        AddPart(file, std::move(data), part.GetFrom(), to, (alone ? "alone " : "part ") + file.FullPath());
    }
}

void MediaSource::AddPart(const FileSpec& file, ref_ptr<rt_stream> data, std::uint64_t from, std::uint64_t to,
                          std::string shared_as) {
    const std::uint64_t begin = parts_.empty() ? 0 : Size();
    // Subtracting avoids an overflow in the check itself. After a part that ends at 1000, a part
    // from 200 to 700 gets the positions 1000 to 1500, and position 1100 is offset 300 in its
    // data.
    if (from > to || to > kLargestOffset - begin)
        ThrowMediaError(StorageErr::kParameterError, failure_text_, file.FullPath());
    parts_.push_back(
        {file.FullPath(), std::move(data), from, begin, begin + (to - from), std::move(shared_as)});
}

const MediaSource::Part& MediaSource::PartAt(std::uint64_t position) const {
    // Finds the first part that ends after `position`. With ends at 1000 and 1500, 999 is in the
    // first part and 1000 in the second; an empty part is passed over, and 1500 or more falls to
    // the last.
    const auto found = std::ranges::upper_bound(parts_, position, {}, &Part::end);
    return found == parts_.end() ? parts_.back() : *found;
}

std::span<const std::uint8_t> MediaSource::BytesFrom(std::uint64_t position) {
    if (!IsBuffered(position)) FillBufferAround(position);
    const std::size_t offset = position - buffer_start_;
    return {buffer_->data() + offset, buffered_ - offset};
}

void MediaSource::Read(std::uint64_t position, std::span<std::uint8_t> bytes) {
    while (!bytes.empty()) {
        std::size_t count = 0;
        if (bytes.size() >= kMPEGReadBufferSize && !IsBuffered(position)) {
            count = Fetch(position, bytes);
            // Without this, a read that brings nothing would repeat for ever.
            if (count == 0) ThrowMediaCutShort(PathAt(position));
        } else {
            const auto available = BytesFrom(position);
            count = std::min(available.size(), bytes.size());
            std::copy_n(available.data(), count, bytes.data());
        }
        position += count;
        bytes = bytes.subspan(count);
    }
}

/// The buffer starts at a multiple of its size, so that stepping backwards is as cheap as stepping on.
void MediaSource::FillBufferAround(std::uint64_t position) {
    // If the fetch throws, nothing counts as buffered, so half overwritten bytes are not handed
    // out.
    buffered_ = 0;
    const Part& part = PartAt(position);
    // The buffer never reaches back into the part before. If its size were 100, position 250 would
    // start it at 200, but at 230 in a part that begins there.
    buffer_start_ = std::max(position - position % kMPEGReadBufferSize, part.begin);
    // The key has the offset in the data, not the position, so sources that lay out their parts
    // differently still match. The inner minimum makes the size 0 past the end, where the
    // subtraction would wrap.
    const SharedBuffers::Key key{part.shared_as, part.data_offset + (buffer_start_ - part.begin),
                                 static_cast<std::size_t>(std::min<std::uint64_t>(
                                     kMPEGReadBufferSize, part.end - std::min(part.end, buffer_start_)))};
    auto [shared, count] =
        part.shared_as.empty() ? std::pair<SharedBuffers::Buffer, std::size_t>{} : Shared().Find(key);
    if (shared) {
        buffer_ = std::move(shared);
        buffered_ = count;
    } else {
        buffer_ = Shared().Reuse(std::move(buffer_), kMPEGReadBufferSize);
        buffered_ = Fetch(buffer_start_, *buffer_);
        // Lent only once it is filled, since others take the bytes as they are.
        if (!part.shared_as.empty()) Shared().Lend(key, buffer_, buffered_);
    }
    // A short fetch is an error only if it misses `position` itself. For a position before the
    // buffer the unsigned difference in IsBuffered wraps to a huge number, so one comparison
    // covers both sides.
    if (!IsBuffered(position)) ThrowMediaCutShort(PathAt(position));
}

std::size_t MediaSource::Fetch(std::uint64_t position, std::span<std::uint8_t> bytes) const {
    const Part& part = PartAt(position);
    if (position >= part.end) return 0;
    // One fetch stays within one file; Read goes round again for the next.
    bytes = bytes.first(std::min<std::uint64_t>(bytes.size(), part.end - position));

    const rt_stream::transfer done = NamingFile(part.path, failure_text_, [&] {
        return part.data->read_at(part.data_offset + (position - part.begin), bytes);
    });
    if (IsReadFailure(done.status)) ThrowMediaError(done.status, failure_text_, part.path);
    return done.count;
}

void MediaSource::AppendTo(multi_rt_stream& target, std::uint64_t from, std::uint64_t to) const {
    for (const Part& part : parts_) {
        const std::uint64_t first = std::max(from, part.begin);
        const std::uint64_t last = std::min(to, part.end);
        // Parts outside the range drop out here. For 900 to 1100 in the example of AddPart, the
        // first part gives its last 100 bytes and the second gives 200 to 300 of its data.
        if (first >= last) continue;
        const std::uint64_t start = part.data_offset + (first - part.begin);
        if (const std::int32_t status = target.append(part.data, start, start + (last - first), part.path))
            ThrowMediaError(status, failure_text_, part.path);
    }
}
