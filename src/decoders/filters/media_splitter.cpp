/*
 * Opens containers for the demuxing filter base in two ways. `MediaSplitter` does it when its
 * input pin connects, reading through the upstream pin, and closes the medium when that connection
 * breaks. The file readers do it in `Load`, straight from a path, and then let the virtual `Reads`
 * decide whether the container found is one of theirs. In both ways the file's version is passed
 * along with its path where they are known.
 */
#include "decoders/filters/media_splitter.h"

#include <optional>

#include "decoders/filters/asf_protection.h"
#include "decoders/filters/file_source.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_event.h"
#include "decoders/graph/pin.h"
#include "platform/file_system.h"
#include "platform/media/demuxer.h"
#include "platform/media/media_input.h"

namespace DirectShow {
namespace {

// The bytes of the source upstream, as the demuxer reads them.
class UpstreamInput final : public platform::media::MediaInput {
public:
    // Holds a reference and owns nothing, so the upstream pin must outlive it. `BreakConnect`
    // closes the medium that reads through it.
    explicit UpstreamInput(IAsyncReader& reader) : reader_(reader) {}

    // A short read upstream is a success status, so it arrives here as a smaller count and no
    // error; only a real failure becomes `EIO`.
    platform::Result<std::size_t> ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) override {
        std::size_t count = 0;
        const Status read = reader_.SyncRead(position, buffer, count);
        if (Failed(read)) return {EIO, 0};
        return {0, count};
    }

    // Both values start at -1, and a failed query gives -1 as well, so an unknown size never looks
    // like an empty file.
    std::int64_t Size() override {
        std::int64_t total = -1;
        std::int64_t available = -1;
        return Succeeded(reader_.Length(total, available)) ? total : -1;
    }

private:
    IAsyncReader& reader_;
};

// The containers that the platform's Windows Media and recorded-TV readers read.
constexpr std::string_view kAsfContainer = "asf";
constexpr std::string_view kTransportStreamContainer = "mpegts";

}  // namespace

class MediaSplitter::InputPin : public Pin {
public:
    explicit InputPin(MediaSplitter& owner) : Pin(owner, u"Input", PinDirection::Input), splitter_(owner) {}

    // Any subtype will do, a null one included, because the demuxer finds the container from the
    // bytes.
    Status CheckMediaType(const MediaType& type) const override {
        return type.majorType == MediaTypes::kStream ? kOk : kTypeNotAccepted;
    }

protected:
    // The base connects first; after that the peer must also read by position, or the connection
    // fails with `kNoInterface`. The demuxer is opened last, and its status becomes the result of
    // the connection.
    Status CompleteConnect(Pin& peer, const MediaType& type) override {
        if (const Status base = Pin::CompleteConnect(peer, type); Failed(base)) return base;
        auto* reader = dynamic_cast<IAsyncReader*>(&peer);
        if (reader == nullptr) return kNoInterface;
        // The file that a file source reads, so that a graph of it before this one may hand its opening on.
        std::string path;
        std::optional<platform::FileVersion> version;
        if (auto* source = dynamic_cast<FileSourceFilter*>(&peer.GetFilter());
            source != nullptr && source->GetCurFile(path, nullptr) == kOk) {
            version = source->LoadedVersion();
        } else {
            // A source that is no file source, or has no file loaded, leaves an empty path and no
            // version.
            path.clear();
        }
        return splitter_.OpenMedium(std::make_shared<UpstreamInput>(*reader), path, version);
    }

    void BreakConnect() override { splitter_.CloseMedium(); }

private:
    MediaSplitter& splitter_;
};

MediaSplitter::MediaSplitter() : DemuxingFilter(Classes::kDerozirMPEGSplitter) {
    AddPin(std::make_unique<InputPin>(*this));
}

// Streaming stops before the medium it reads from is closed, and the pins go last.
MediaSplitter::~MediaSplitter() {
    StopStreaming();
    CloseMedium();
    RemoveAllPins();
}

// Checks run from cheap to costly: path, earlier load, opening, encryption, then the demuxer. The
// version is taken before the file is opened, as in `FileSourceFilter::Load`.
Status DemuxingFileReader::Load(const std::string& path, const MediaType* /*type*/) {
    if (path.empty()) return kInvalidArgument;
    if (HasMedium()) return kUnexpected;  // a reader reads one file for its life
    const std::optional<platform::FileVersion> version = platform::GetFileVersion(path);
    auto opened = platform::media::OpenMediaFile(path);
    if (opened.error != 0) return opened.error == ENOENT ? kNotFound : kFail;
    // Their bytes would be read as they are, encrypted, and taken for damage.
    if (IsEncryptedAsf(*opened.value)) return kProtectedContent;
    if (const Status status = OpenMedium(std::move(opened.value), path, version); Failed(status))
        return status;
    // The container's name is known only once the demuxer is open, so a file of the wrong kind has
    // to be closed again.
    if (!Reads(Medium()->Container().name)) {
        CloseMedium();
        return kUnsupportedStream;
    }
    // Set only after every check has passed, so `GetCurFile` names no file after a failed load.
    path_ = path;
    return kOk;
}

// The type handed back is always a blank one; `kFalse` with an empty path means that nothing is
// loaded.
Status DemuxingFileReader::GetCurFile(std::string& path, MediaType* type) {
    path = path_;
    if (type != nullptr) *type = MediaType{};
    return path_.empty() ? kFalse : kOk;
}

bool DemuxingFileReader::Reads(std::string_view container) const { return container == kAsfContainer; }

AsfReader::AsfReader() : DemuxingFileReader(Classes::kWMAsfReader) {}

StreamBufferSource::StreamBufferSource() : DemuxingFileReader(Classes::kStreamBufferSource) {}

// Widens the base's rule, which takes ASF alone, by transport streams.
bool StreamBufferSource::Reads(std::string_view container) const {
    return container == kAsfContainer || container == kTransportStreamContainer;
}

std::int32_t StreamBufferSource::ReadFailureEvent() const { return EventCodes::kStreamBufferReadFailure; }

// The particular media status is dropped: every failed read is reported with the same code.
Status StreamBufferSource::ReadFailureStatus(platform::media::MediaStatus) const {
    return kStreamBufferReadFailed;
}

}  // namespace DirectShow
