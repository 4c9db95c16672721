/*
 * Turns host files of a disc set into layout entries whose content is read only once an entry is
 * opened. The two factory functions work out sectors and sizes from lengths alone and store an
 * `open` that makes a new stream, with its own position, at each call. The stream builds one unit
 * at a time in a buffer, from which `read` copies, so callers may ask for pieces of any size.
 */
#include "vcd/disc/recorded_files.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace cd_image {
namespace {

using cd_sectors::kForm1Data;
using cd_sectors::kForm2Data;

/// Reads a host file of the set as the image writer takes it: a Form 1 file in whole sectors of 2,048
/// bytes, its last one filled with zeros; an MPEG file in units of its subheaders and a pack.
class recorded_file_rt_stream : public rt_stream {
public:
    // With `packs`, opening reads the whole file once, since the subheaders are known only after
    // the last pack. These reads name their own offsets and leave `position_` at 0.
    recorded_file_rt_stream(const std::string& path, std::uint64_t size, std::optional<PackFileKind> packs)
        : file_(path, universal_file_rt_stream::kRead), path_(path), size_(size) {
        if (!packs) return;
        PackSubheaders derived(*packs);
        std::array<std::uint8_t, kForm2Data> pack{};
        for (std::uint64_t at = 0; at < size_; at += kForm2Data) {
            ReadFully(at, pack);
            derived.Add(pack);
        }
        subheaders_ = derived.Finish();
        packs_ = true;
    }

    std::int32_t get_status() override { return file_.get_status(); }

    transfer read(buffer bytes) override {
        transfer moved;
        while (moved.count < bytes.size()) {
            // A short count means the end of the file; a failed read throws instead.
            if (unit_at_ == unit_.size() && !NextUnit()) break;
            const std::size_t count = std::min(bytes.size() - moved.count, unit_.size() - unit_at_);
            std::copy_n(unit_.begin() + static_cast<std::ptrdiff_t>(unit_at_), count,
                        bytes.begin() + moved.count);
            unit_at_ += count;
            moved.count += count;
        }
        return moved;
    }

private:
    // `at` must lie below `size_`, or the unsigned subtraction wraps; both callers test this
    // first. Zeros go in before the read, so whatever the file does not fill stays zero.
    void ReadFully(std::uint64_t at, std::span<std::uint8_t> out) {
        std::fill(out.begin(), out.end(), 0);
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size_ - at));
        const transfer moved = file_.read_at(static_cast<std::int64_t>(at), out.first(wanted));
        if (!moved.moved_all(wanted))
            FileError::ThrowFileError(moved.ok() ? StorageErr::kEndOfData : moved.status, file_path());
    }

    std::string file_path() const { return path_; }

    bool NextUnit() {
        if (position_ >= size_) return false;
        if (!packs_) {
            unit_.assign(kForm1Data, 0);
            ReadFully(position_, unit_);
            // Moves by a whole sector even at a short end: 5,000 bytes give units at 0, 2,048 and
            // 4,096, the last with 904 bytes of data.
            position_ += kForm1Data;
        } else {
            unit_.assign(cd_sectors::kForm2Unit, 0);
            const cd_sectors::Subheader& subheader = subheaders_.at(position_ / kForm2Data);
            // The four subheader bytes stand twice, at 0 and 4; the pack follows from 8.
            for (std::size_t copy = 0; copy < 8; copy += 4) {
                unit_[copy] = subheader.file;
                unit_[copy + 1] = subheader.channel;
                unit_[copy + 2] = subheader.submode;
                unit_[copy + 3] = subheader.coding;
            }
            ReadFully(position_, std::span(unit_).subspan(8, kForm2Data));
            position_ += kForm2Data;
        }
        unit_at_ = 0;
        return true;
    }

    universal_file_rt_stream file_;
    std::string path_;
    std::uint64_t size_;
    bool packs_ = false;
    std::vector<cd_sectors::Subheader> subheaders_;
    std::uint64_t position_ = 0;
    std::vector<std::uint8_t> unit_;
    std::size_t unit_at_ = 0;
};

}  // namespace

File Form1File(const HostFile& host, std::uint32_t lbn, std::uint64_t length) {
    const auto sectors =
        std::max<std::uint32_t>(1, static_cast<std::uint32_t>((length + kForm1Data - 1) / kForm1Data));
    File file{.folder = host.folder, .name = host.name, .lbn = lbn, .sectors = sectors, .size = length};
    // A longer host file is cut to the sectors of `length`: 4,096 bytes with a length of 1,000
    // give one sector, so 2,048 bytes are read.
    file.open = [path = host.path,
                 size = std::min(host.size, std::uint64_t{sectors} * kForm1Data)]() -> ref_ptr<rt_stream> {
        return std::make_shared<recorded_file_rt_stream>(path, size, std::nullopt);
    };
    return file;
}

File Form2File(const HostFile& host, std::uint32_t lbn, PackFileKind kind) {
    if (host.size == 0 || host.size % kForm2Data != 0)
        QK_X::Throw(msg::kInternalSoftwareError,
                    host.folder + "/" + host.name + " is no whole number of packs");
    const auto sectors = static_cast<std::uint32_t>(host.size / kForm2Data);
    // The size counts 2,048 bytes a sector, not the pack's 2,324: 232,400 host bytes are 100 packs
    // and a size of 204,800.
    File file{
        .folder = host.folder,
        .name = host.name,
        .lbn = lbn,
        .sectors = sectors,
        .size = std::uint64_t{sectors} * kForm1Data,
        .form = Form::Two,
        .file_number = kind.segment_item || kind.super_video_cd ? std::uint8_t{1} : kind.track_file_number};
    file.open = [path = host.path, size = host.size, kind]() -> ref_ptr<rt_stream> {
        return std::make_shared<recorded_file_rt_stream>(path, size, kind);
    };
    return file;
}

}  // namespace cd_image
