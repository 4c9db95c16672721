#include "storage/rtstream/universal_file_rt_stream.h"

#include "core/errors/qk_x.h"
#include "core/errors/throw_if_error.h"
#include "core/util/byte_order.h"
#include "platform/clock.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/qdx_async_file_rt_stream.h"

namespace {

constexpr std::int32_t kFileClosed = StorageErr::kNoFileChannel;

constexpr int kRemovalPatienceMs = 5000;
constexpr int kRemovalPauseMs = 50;

template <typename T>
T Checked(const StorageResult<T>& result) {
    ThrowIfDVDErr(result.status);
    return result.value;
}

std::uint32_t OpenModeFor(std::uint32_t flags) {
    return OpenMode::kDataPart | (flags & universal_file_rt_stream::kRead ? OpenMode::kRead : 0) |
           (flags & universal_file_rt_stream::kWrite ? OpenMode::kWrite : 0);
}

}  // namespace

universal_file_rt_stream::universal_file_rt_stream(const FileSpec& spec, std::uint32_t flags, io_mode mode,
                                                   std::uint32_t extra_mode)
    : entry_(std::make_unique<QDX_DIR_ENTRY>(spec.GetDirEntry())) {
    if (!spec.Valid()) ThrowIfDVDErr(StorageErr::kVolumeNotFound);
    if (flags & kWrite && !Checked(entry_->exists())) ThrowIfDVDErr(entry_->createFile());
    open_file_stream(flags, mode, extra_mode);
}

universal_file_rt_stream::universal_file_rt_stream(const std::string& path, std::uint32_t flags, io_mode mode,
                                                   std::uint32_t extra_mode)
    : universal_file_rt_stream(FileSpec(path), flags, mode, extra_mode) {}

universal_file_rt_stream::~universal_file_rt_stream() = default;

void universal_file_rt_stream::open_file_stream(std::uint32_t flags, io_mode mode, std::uint32_t extra_mode) {
    const std::uint32_t open_mode = OpenModeFor(flags) | extra_mode;
    if (mode == io_mode::asynchronous) {
        file_ = std::make_unique<qdx_async_file_rt_stream>(
            Checked(entry_->open(open_mode | OpenMode::kAsynchronous)));
    } else {
        file_ = std::make_unique<qdx_file_rt_stream>(Checked(entry_->open(open_mode)));
    }

    if (flags & kTruncate) ThrowIfDVDErr(file_->set_file_size(0));
    const auto [size, status] = file_->get_file_size();
    ThrowIfDVDErr(status);
    if (flags & (kWriteAtEnd | kReadAndWriteAtEnd)) set_write_pos(size);
    if (flags & kReadAndWriteAtEnd) set_read_pos(size);
}

std::int32_t universal_file_rt_stream::get_status() {
    return file_ ? file_->get_status() : file_rt_stream::get_status();
}

rt_stream::access_kind universal_file_rt_stream::get_access_kind() {
    return file_ ? file_rt_stream::get_access_kind() : access_kind::other;
}

std::int32_t universal_file_rt_stream::set_read_pos(std::int64_t pos) {
    return file_ ? file_rt_stream::set_read_pos(pos) : kUnsupported;
}

std::int32_t universal_file_rt_stream::advance_read_pos(std::int64_t delta) {
    return file_ ? file_rt_stream::advance_read_pos(delta) : kUnsupported;
}

std::int32_t universal_file_rt_stream::set_write_pos(std::int64_t pos) {
    return file_ ? file_rt_stream::set_write_pos(pos) : kUnsupported;
}

std::int32_t universal_file_rt_stream::advance_write_pos(std::int64_t delta) {
    return file_ ? file_rt_stream::advance_write_pos(delta) : kUnsupported;
}

std::int64_t universal_file_rt_stream::write_space() { return file_ ? file_rt_stream::write_space() : 0; }

rt_stream::transfer universal_file_rt_stream::read_at(std::int64_t pos, buffer bytes) {
    return file_ ? file_->read_at(pos, bytes) : transfer{.status = kFileClosed};
}

rt_stream::transfer universal_file_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    return file_ ? file_->write_at(pos, bytes) : transfer{.status = kFileClosed};
}

file_rt_stream::file_size universal_file_rt_stream::get_file_size() {
    return file_ ? file_->get_file_size() : file_size{.status = kFileClosed};
}

std::int32_t universal_file_rt_stream::set_file_size(std::int64_t size) {
    return file_ ? file_->set_file_size(size) : kFileClosed;
}

std::int32_t universal_file_rt_stream::get_channel_state() { return file_ ? file_->get_channel_state() : 0; }

std::int32_t universal_file_rt_stream::allocate(std::int64_t size) {
    return file_ ? file_->channel().allocate(size) : kFileClosed;
}

std::int32_t universal_file_rt_stream::close() {
    const std::unique_ptr<qdx_file_rt_stream> file = std::move(file_);
    return file ? file->channel().close() : 0;
}

std::int32_t universal_file_rt_stream::flush_to_disk() {
    return file_ ? file_->channel().flush() : kFileClosed;
}

std::int32_t universal_file_rt_stream::remove_file() {
    file_.reset();
    StorageStatus status = entry_->remove();
    for (int waited = 0; status == StorageErr::kFileInUse && waited < kRemovalPatienceMs;
         waited += kRemovalPauseMs) {
        platform::SleepMilliseconds(kRemovalPauseMs);
        status = entry_->remove();
    }
    return keep_status(status);
}

std::int32_t universal_file_rt_stream::set_type_creator(std::uint32_t creator, std::uint32_t type) {
    if (!entry_->checkVolumeFeatures(VolumeFeature::kFinderInfo)) return 0;
    auto [status, info] = entry_->getFinderInfo();
    if (status != StorageErr::kNone) return status;

    StoreBigEndian(info.basic.data(), type);
    StoreBigEndian(info.basic.data() + sizeof(type), creator);
    return entry_->setFinderInfo(info);
}

qdx_async_file_rt_stream* universal_file_rt_stream::asynchronous() {
    return dynamic_cast<qdx_async_file_rt_stream*>(file_.get());
}
