/*
 * Serves a medium's bytes by position from either an open file or a span in memory, behind one
 * interface. Both sources turn away a negative position with EINVAL before they touch their data.
 * Opening a file can fail and passes the error on with a null input, while wrapping memory has no
 * error to report.
 */
#include "platform/media/media_input.h"

#include <algorithm>
#include <cstring>

#include "platform/file.h"

namespace platform::media {
namespace {

class FileInput final : public MediaInput {
public:
    explicit FileInput(File file) : file_(std::move(file)) {}

    Result<std::size_t> ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) override {
        if (position < 0) return {EINVAL, 0};
        return file_.ReadAt(position, buffer);
    }

    std::int64_t Size() override {
        const Result<std::int64_t> size = file_.Size();
        // The error code is dropped here: a caller sees only -1.
        return size.error == 0 ? size.value : -1;
    }

private:
    File file_;
};

class BytesInput final : public MediaInput {
public:
    explicit BytesInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    Result<std::size_t> ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) override {
        if (position < 0) return {EINVAL, 0};
        // This check keeps the subtraction below from wrapping. Of 10 bytes, a read of 8 at
        // position 6 copies 4, and one at position 10 gives 0 without an error.
        if (static_cast<std::uint64_t>(position) >= bytes_.size()) return {0, 0};
        const std::size_t count = std::min(buffer.size(), bytes_.size() - static_cast<std::size_t>(position));
        std::memcpy(buffer.data(), bytes_.data() + position, count);
        return {0, count};
    }

    std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    // Must outlive this input, which keeps no copy.
    std::span<const std::uint8_t> bytes_;
};

}  // namespace

Result<std::unique_ptr<MediaInput>> OpenMediaFile(const std::string& path) {
    Result<File> file = File::Open(path, File::Access::Read);
    if (file.error != 0) return {file.error, nullptr};
    return {0, std::make_unique<FileInput>(std::move(file.value))};
}

std::unique_ptr<MediaInput> MediaInputOverBytes(std::span<const std::uint8_t> bytes) {
    return std::make_unique<BytesInput>(bytes);
}

}  // namespace platform::media
