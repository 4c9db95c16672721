/*
 * Answers for an encoder's output both before and after it exists: the duration comes from the
 * sources until there is media, then from the index. The space check builds on that: it turns the
 * duration into an estimated size and reserves that much in a temporary file in the session's
 * folder, which is deleted before the outcome is reported.
 */
#include "sessions/estreams/video/mpv_encoder_stream.h"

#include "core/errors/header_index_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/stream_messages.h"
#include "core/util/path_strings.h"
#include "core/util/unicode.h"
#include "model/streams/encoder/mpveparam_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "platform/file.h"
#include "sessions/estreams/stream_measures.h"
#include "sessions/source_list.h"
#include "storage/fs/base/base_common.h"

namespace {

constexpr std::uint64_t kTemporaryFileBase = 10 * 1024 * 1024;
/// In bits per second.
constexpr std::uint32_t kTemporaryFileRate = 8 * 10 * 1024;
constexpr std::size_t kLongestTemporaryName = 27;

/// Answers 0 or an operating-system error.
std::int32_t Reserve(const FileSpec& spec, std::int64_t size) {
    const auto [error, file] = platform::File::Open(spec.FullPath(), platform::File::Access::ReadWrite);
    // The reservation is tried only on a file that opened, and the first of the two errors is the
    // one answered.
    if (const platform::Errno failure = error ? error : file.Reserve(size))
        return StatusOfSystemError(failure);
    // The size is read back, so a reservation that reports no error but falls short still counts
    // as no room.
    const auto [size_error, reserved] = file.Size();
    if (size_error) return StatusOfSystemError(size_error);
    return reserved >= size ? 0 : msg::kNoRoomToEncodeCode;
}

}  // namespace

double MPVEncoderStream::Duration() {
    if (HasMedia()) {
        OpenNavigation();
        return IndexedDuration();
    }
    const SourceList* sources = GetSourceList();
    return sources ? sources->GetTotalDuration() : 0;
}

void MPVEncoderStream::CopyParamsTo(const Stream::StreamFileEditor& stream_file) const {
    const auto item = GetStreamFile().GetMPEGVideoParams().GetFirstStaticItem(false);
    if (!item.IsValid()) return;
    const auto target = stream_file.GetMPEGVideoParams().GetFirstStaticItem(true);
    // When both stream files lead to the same item, there is nothing to copy, and the item is left
    // alone.
    if (target != item) target.CopyContents(item.Node());
}

std::uint64_t MPVEncoderStream::EstimateEncodedSize() {
    // Sixty seconds at 81,920 bits per second add 614,400 bytes to the fixed 10 MiB.
    return kTemporaryFileBase + SizeAtBitRate(kTemporaryFileRate, Duration());
}

bool MPVEncoderStream::CheckEncodeSpace() {
    EnsureSessionLoaded();
    const std::uint64_t size = EstimateEncodedSize();
    const std::string name(unicode::FirstCharacters(MakeSafeFileName(Name()), kLongestTemporaryName));
    const FileSpec file = GetSessionFolderSpec().Lookup(name + ".tmp");
    try {
        if (!file.Exists()) file.CreateFile();
    } catch (const QK_X& error) {
        QK_X::ThrowOSErr(error.GetValue());
    }
    // The status is held until the temporary file is deleted, so a failed reservation leaves no
    // file behind when it throws.
    const std::int32_t status = Reserve(file, size);
    file.Delete();
    QK_X::ThrowIfOSErr(status);
    return true;
}

bool MPVEncoderStream::AreThumbsEncoded() {
    return !IsThumbFileEmpty() && GetStreamFile().GetMPEGVideoParams().GetTHUMBSENCODED();
}

FileSpec MPVEncoderStream::GetThumbFile() const {
    if (IsThumbFileEmpty()) QK_X::ThrowDVDErr(msg::kDataFileMissingCode);
    return MPEGVideoStreamAVTree::GetThumbFile();
}

double MPVEncoderStream::AppendToMultiStream(multi_rt_stream&, double, double) {
    OpenNavigation();
    ThrowUnimplemented("appending the output of an encoder");
}
