#include "authoring/failure.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <typeinfo>

#include "authoring/console.h"
#include "core/editors/editor_errors.h"
#include "core/errors/authoring_messages.h"
#include "core/errors/cancel_exception.h"
#include "core/errors/decoding_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/mpeg_status.h"
#include "core/errors/plan_messages.h"
#include "core/errors/project_fault.h"
#include "core/errors/project_file_messages.h"
#include "core/errors/session_messages.h"
#include "core/errors/storage_status.h"
#include "core/errors/transport_status.h"
#include "core/errors/wav_messages.h"
#include "core/util/path_strings.h"
#include "decoders/graph/status.h"
#include "devices/commands/status_text.h"
#include "dvd/navigation/commands/destination_numbers.h"
#include "feedback/error_message_finder.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"
#include "platform/media/container_damage.h"
#include "sessions/dvd_base_session.h"
#include "sessions/session_file_io.h"
#include "storage/files/file_spec.h"
#include "storage/fs/base/base_common.h"
#include "storage/udf/descriptor_tag.h"
#include "transcode/transcode_exceptions.h"

namespace authoring {
namespace {

struct CodeText {
    std::int32_t code;
    const char* text;
};

// The status words of drives that carry no message of their own.
constexpr std::int32_t kFirstSenseWord = 0x10000;
constexpr std::int32_t kLastSenseWord = 0xFFFFFF;
constexpr std::int32_t kFirstTransportWord = block_device::status::kNoDevice;
constexpr std::int32_t kLastTransportWord = block_device::status::kTransferTooLarge;

constexpr char kDamagedMPEG[] = "The MPEG data is damaged or incomplete";
constexpr char kDiskFull[] = "The disk is full";
constexpr char kReadOnly[] = "It lies on a read-only file system";

/// The engine leaves the wording of these to its host.
constexpr CodeText kCodeTexts[] = {
    {msg::kUnsupportedMediaCode, "Not video, audio or a picture in a format that can be read"},
    {msg::kBadFileCode, "The file cannot be read or written"},
    {StorageErr::kEndOfData, "The file ends too early"},
    {mpeg_status::kBadData, kDamagedMPEG},
    {mpeg_status::kScanFailed, kDamagedMPEG},
    {mpeg_status::kMalformed, kDamagedMPEG},
    {mpeg_status::kIncompleteGOP, kDamagedMPEG},
    {mpeg_status::kUnexpectedStartCode, kDamagedMPEG},
    {mpeg_status::kUnsupportedFrameRate, "The video's frame rate is not supported"},
    {audio_status::kMalformedWav, msg::kWavDamaged.text},
    {audio_status::kWavSizeBeyondFile, msg::kWavCutShort.text},
    {msg::kBadStreamClassCode, msg::kInvalidStreamType.text},
    // What the decoders' graph says of a file that it reads for a transcode.
    {DirectShow::kInvalidFileFormat, msg::kDamagedMedia.text},
    {DirectShow::kNoVideoOutput, msg::kVideoUndecodable.text},
    {DirectShow::kCannotRender, msg::kVideoUndecodable.text},
};

/// The refusals of a media file's pictures or sound that say nothing of where it is damaged.
constexpr std::int32_t kMediaRefusals[] = {
    msg::kDamagedMedia.code,        msg::kVideoUndecodable.code, msg::kTooFewPictures.code,
    DirectShow::kInvalidFileFormat, DirectShow::kNoVideoOutput,  DirectShow::kCannotRender,
};

/// The storage layer's status word carries what is wrong with a descriptor of a UDF volume as a positive
/// code, which is no number of the system's.
constexpr CodeText kDescriptorTexts[] = {
    {udf::kBadChecksum, "The disc image is damaged: the checksum of a descriptor is wrong"},
    {udf::kBadCRC, "The disc image is damaged: the CRC of a descriptor is wrong"},
    {udf::kWrongTag, "The disc image is damaged: a descriptor is not of the kind that belongs there"},
    {udf::kDoesNotFitBlock, "The disc image is damaged: a descriptor does not fit its block"},
    {udf::kBadAttributeLength, "The disc image is damaged: the length of an attribute is wrong"},
};

std::string TextOfCode(const QK_X& error) {
    const std::int32_t code = error.GetValue();
    const auto known = std::ranges::find(kCodeTexts, code, &CodeText::code);
    if (known != std::end(kCodeTexts)) return known->text;
    if (error.GetFamily() == ErrorFamily::Storage) {
        const auto descriptor = std::ranges::find(kDescriptorTexts, code, &CodeText::code);
        if (descriptor != std::end(kDescriptorTexts)) return descriptor->text;
    }

    // A drive's status word: a sense triple, or a failure of the transport.
    if ((code >= kFirstSenseWord && code <= kLastSenseWord) ||
        (code >= kFirstTransportWord && code <= kLastTransportWord))
        return block_device::DescribeStatus(code);
    // A status of the storage layer keeps its number in whichever family it is thrown.
    if (code >= StorageErr::kNoDisk && code <= StorageErr::kAccessDenied) return StorageStatusText(code);
    if (code > 0 && error.GetFamily() != ErrorFamily::QK) return platform::SystemErrorText(code);
    return std::string(msg::kInternalSoftwareError.text) + " (" + std::to_string(code) + ")";
}

/// The storage layer speaks of free blocks and locked volumes.
std::optional<std::string> VolumeText(std::int32_t code) {
    if (code == StorageErr::kNoFreeBlocks) return kDiskFull;
    if (code == StorageErr::kVolumeLocked) return kReadOnly;
    return std::nullopt;
}

std::string TextOf(const QK_X& error) {
    if (std::optional<std::string> text = VolumeText(error.GetValue())) return *text;

    std::string text = error.HasMessage() ? error.what() : TextOfCode(error);
    if (!error.UseInternalMessage()) {
        text = CErrorMessageFinder().GetCombinedText(error.GetValue(), error.GetFamily(), text);
    }
    // An error whose text is its detail, as a transcode's are, says it once.
    const std::string& detail = error.GetAdditionalEnglishText();
    return detail.empty() || text.ends_with(detail) ? text : text + ": " + detail;
}

constexpr std::string_view kEmptyName = "Node name is empty";
// The upgrade's word for a field that holds a tree or an array where a value belongs.
constexpr std::string_view kTreeAsScalar = "Attempt to convert a tree/array to a scalar data type.";

/// The words for what `IsDamagedTree` finds.
std::optional<std::string> DamageText(const std::exception& error) {
    const std::string_view what = error.what();
    if (const auto* const command = dynamic_cast<const CommandCompileError*>(&error))
        return std::string(msg::kInvalidProjectFile.text) + ": " + command->UserText();
    if (const auto* const fault = dynamic_cast<const ProjectFault*>(&error))
        return std::string(msg::kInvalidProjectFile.text) + ": " + fault->UserText();
    if (const auto* const engine_error = dynamic_cast<const QK_X*>(&error);
        engine_error && engine_error->Is(msg::kUnknownVersion))
        return std::string(msg::kInvalidProjectFile.text) +
               ": its field VersionNumber names a version that this deduva does not know, which reads 1 to " +
               std::to_string(ZREditor::kCurrentVersion);
    if (dynamic_cast<const BadEditorExcept*>(&error))
        return "Invalid project file: a part that it should hold is missing or of another kind";
    if (dynamic_cast<const std::bad_cast*>(&error) || what == kTreeAsScalar)
        return "Invalid project file: one of its fields holds a value of another kind";
    if (what == kEmptyName) return "Invalid project file: it names one of its parts with an empty name";
    return std::nullopt;
}

/// The medium of a stream that the engine found gone while reading it, which is said as a build says it of
/// a medium gone before it starts.
std::optional<FileSpec> MissingMedium(const std::exception& error) {
    const auto* const engine_error = dynamic_cast<const QK_X*>(&error);
    if (!engine_error || engine_error->GetValue() != msg::kProxyStream.code) return std::nullopt;
    const std::string& path = engine_error->GetAdditionalEnglishText();
    if (path.empty() || platform::GetFileInfo(path).error != ENOENT) return std::nullopt;
    return FileSpec(path);
}

// A name from a file is shown whole up to this many bytes, and a path up to the system's longest.
constexpr std::size_t kLongestWord = 100;
constexpr std::size_t kLongestPath = 4096;

/// The text with every word that is longer than a line can show cut short, as a name that a damaged file
/// holds may be.
std::string ShortenLongWords(const std::string& text) {
    std::string shortened;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = std::string_view(text).substr(start, end - start);
        const std::size_t longest = word.starts_with('/') ? kLongestPath : kLongestWord;
        shortened += word.size() > longest ? ShortenWithEllipsis(word, longest) : std::string(word);
        if (end < text.size()) shortened += ' ';
        start = end + 1;
    }
    return shortened;
}

/// What is wrong with a session file of the version given, which is whole: "is of version 7, which ...".
std::string UnreadVersionText(std::uint32_t version) {
    return "is of version " + std::to_string(version) + ", which this deduva does not read, as it reads " +
           std::to_string(DVDBaseSession::kOldestUpgradableVersion) + " to " +
           std::to_string(Stream::SessionFileEditor::kCurrentVersion);
}

/// The session file that a failure found damaged, and what the user does about it.
std::optional<Failure> DamagedSession(const std::exception& error) {
    const auto* const damaged = dynamic_cast<const DamagedSessionFile*>(&error);
    if (!damaged) return std::nullopt;
    const std::string& media = damaged->GetMediaName();
    const std::optional<std::uint32_t> version = damaged->GetUnreadVersion();
    const std::string fault = version ? UnreadVersionText(*version) : "is damaged";
    // Adding a transcode's media again makes another title, and the old one keeps the session as it is.
    const std::string mend = damaged->IsOfAnotherFile() ? "" : "; add " + media + " again to make it anew";
    return Failure(FileSpec(damaged->GetSessionPath()), "The session of " + media + " " + fault + mend);
}

}  // namespace

bool IsDamagedTree(const std::exception& error) { return DamageText(error).has_value(); }

std::string TextOfSystemError(int error) {
    // A file that is missing or may not be read is said in the words of every other refusal.
    if (error == ENOENT || error == EACCES || error == EPERM)
        return StorageStatusText(StatusOfSystemError(error));
    return VolumeText(StatusOfSystemError(error)).value_or(platform::SystemErrorText(error));
}

Failure::Failure(const FileSpec& file, const std::string& text)
    : runtime_error(file.FullPath() + ": " + text) {}

FileSpec FileNamed(const std::string& path) {
    try {
        return FileSpec(path);
    } catch (const FileError& failure) {
        throw std::runtime_error(path + ": " + Describe(failure));
    }
}

std::string Describe(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return StorageStatusText(StorageErr::kOutOfMemory);

    if (const std::optional<FileSpec> medium = MissingMedium(error))
        return medium->FullPath() + ": " + StorageStatusText(StorageErr::kFileNotFound);
    if (const std::optional<Failure> damaged = DamagedSession(error)) return damaged->what();
    const auto* const engine_error = dynamic_cast<const QK_X*>(&error);
    std::optional<std::string> damage = DamageText(error);
    std::string text = damage ? *damage : engine_error ? TextOf(*engine_error) : error.what();
    std::erase(text, '\r');
    std::ranges::replace(text, '\n', ' ');
    return ShortenLongWords(text);
}

std::string DescribeWithFile(const std::exception& error) {
    const auto* const file_error = dynamic_cast<const FileError*>(&error);
    if (!file_error || file_error->GetPath().empty()) return Describe(error);
    return ShortenLongWords(file_error->GetPath()) + ": " + Describe(error);
}

bool IsCancellation(const std::exception& error) {
    const auto* const engine_error = dynamic_cast<const QK_X*>(&error);
    return engine_error ? engine_error->GetValue() == msg::kUserCancel.code
                        : dynamic_cast<const CancelException*>(&error) != nullptr;
}

bool RefusesMediaUnsaid(const std::exception& error) {
    if (dynamic_cast<const TranscodeExceptions::ResultCutShort*>(&error)) return true;
    const auto* const engine_error = dynamic_cast<const QK_X*>(&error);
    return engine_error && engine_error->GetAdditionalEnglishText().empty() &&
           std::ranges::find(kMediaRefusals, engine_error->GetValue()) != std::end(kMediaRefusals);
}

std::string WithContainerDamage(const FileSpec& file, const std::string& text) {
    const std::optional<platform::media::HeaderFieldFault> fault =
        file.Valid() ? platform::media::FindContainerDamage(file.FullPath()) : std::nullopt;
    return fault ? text + ": " + fault->Text() : text;
}

void RethrowAsFailure(const std::exception& error, const FileSpec& file) {
    if (IsCancellation(error) && !Interrupted()) {
        if (const std::optional<std::string> question = TakeDeclinedQuestion())
            throw Failure(file, *question);
    }
    if (IsCancellation(error) || dynamic_cast<const Failure*>(&error)) throw;

    if (const std::optional<FileSpec> medium = MissingMedium(error))
        throw Failure(*medium, StorageStatusText(StorageErr::kFileNotFound));
    if (std::optional<Failure> damaged = DamagedSession(error)) throw *damaged;
    const auto* const file_error = dynamic_cast<const FileError*>(&error);
    const FileSpec named = file_error ? FileSpec(file_error->GetPath()) : FileSpec();
    const FileSpec& refused = named.Valid() ? named : file;
    throw Failure(
        refused, RefusesMediaUnsaid(error) ? WithContainerDamage(refused, Describe(error)) : Describe(error));
}

}  // namespace authoring
