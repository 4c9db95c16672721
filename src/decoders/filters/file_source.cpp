/*
 * Serves the bytes of one file to a downstream filter that asks for them by position. `Load` opens
 * the file, settles the media type and hands both to the output pin, which then answers type
 * queries and reads by itself. Until that happens the pin offers no type and refuses reads. The
 * pin guards its input and type with its own mutex, while the filter's path and version are plain
 * members without a lock.
 */
#include "decoders/filters/file_source.h"

#include <array>

#include "decoders/filters/stream_media_types.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/pin.h"
#include "platform/media/media_input.h"

namespace DirectShow {
namespace {

// Enough of a file to see three transport packets, the longest signature that tells a container.
constexpr std::size_t kHeadBytes = 4096;

}  // namespace

class FileSourceFilter::OutputPin : public Pin, public IAsyncReader {
public:
    explicit OutputPin(FileSourceFilter& owner) : Pin(owner, u"Output", PinDirection::Output) {}

    // Sets input and type under one lock, so that a reader on another thread sees either neither
    // or both.
    void Open(std::shared_ptr<platform::media::MediaInput> input, MediaType type) {
        const std::lock_guard lock(mutex_);
        input_ = std::move(input);
        type_ = std::move(type);
    }

    std::vector<MediaType> MediaTypes() const override {
        const std::lock_guard lock(mutex_);
        if (!input_) return {};
        return {type_};
    }

    // The major type must match exactly, but a null subtype in the proposed type is taken as a
    // wildcard.
    Status CheckMediaType(const MediaType& type) const override {
        const std::lock_guard lock(mutex_);
        if (!input_ || type.majorType != type_.majorType) return kTypeNotAccepted;
        return type.subtype.IsNull() || type.subtype == type_.subtype ? kOk : kTypeNotAccepted;
    }

    // The lock is held through the read, so reads from several threads run one after another.
    // `count` is zeroed first and stays zero on every failure.
    Status SyncRead(std::int64_t position, std::span<std::uint8_t> buffer, std::size_t& count) override {
        count = 0;
        const std::lock_guard lock(mutex_);
        if (!input_) return kUnexpected;
        if (position < 0) return kInvalidArgument;
        const platform::Result<std::size_t> read = input_->ReadAt(position, buffer);
        if (read.error != 0) return kFail;
        count = read.value;
        // A short read still succeeds: if 4096 bytes are asked for and 1000 come, the result is
        // `kFalse` with `count` 1000.
        return count == buffer.size() ? kOk : kFalse;
    }

    // The whole file is available at once, so both numbers are equal; a negative size means that
    // it could not be told.
    Status Length(std::int64_t& total, std::int64_t& available) override {
        const std::lock_guard lock(mutex_);
        if (!input_) return kUnexpected;
        total = input_->Size();
        available = total;
        return total >= 0 ? kOk : kFail;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<platform::media::MediaInput> input_;
    MediaType type_;
};

FileSourceFilter::FileSourceFilter() : Filter(Classes::kAsyncReader) {
    output_ = static_cast<OutputPin*>(&AddPin(std::make_unique<OutputPin>(*this)));
}

FileSourceFilter::~FileSourceFilter() { RemoveAllPins(); }

Status FileSourceFilter::Load(const std::string& path, const MediaType* type) {
    if (path.empty()) return kInvalidArgument;
    // `path_` doubles as the mark of a loaded file. It is set only at the end, so a failed load
    // can be tried again.
    if (!path_.empty()) return kUnexpected;  // a source reads one file for its life
    std::optional<platform::FileVersion> version = platform::GetFileVersion(path);
    auto opened = platform::media::OpenMediaFile(path);
    if (opened.error != 0) return opened.error == ENOENT ? kNotFound : kFail;
    std::shared_ptr<platform::media::MediaInput> input = std::move(opened.value);

    MediaType announced;
    if (type != nullptr) {
        announced = *type;
    } else {
        std::array<std::uint8_t, kHeadBytes> head{};
        const platform::Result<std::size_t> read = input->ReadAt(0, head);
        if (read.error != 0) return kFail;
        announced.majorType = MediaTypes::kStream;
        // Only the bytes really read are examined, so the zeros that pad the array behind a short
        // file play no part.
        announced.subtype = StreamSubtype(std::span(head).first(read.value));
        announced.formatType = FormatTypes::kNone;
    }
    output_->Open(std::move(input), std::move(announced));
    path_ = path;
    version_ = version;
    return kOk;
}

Status FileSourceFilter::GetCurFile(std::string& path, MediaType* type) {
    path = path_;
    if (path_.empty()) return kFalse;
    // `front` is valid here because a path is set only after the pin was opened, and an opened pin
    // offers exactly one type.
    if (type != nullptr) *type = output_->MediaTypes().front();
    return kOk;
}

}  // namespace DirectShow
