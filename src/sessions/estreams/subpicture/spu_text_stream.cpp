/*
 * Adds subtitle rules to the subpicture stream: operations on the stored unit are refused when the
 * session is missing, and the shared reader is dropped before encoding. The text variant also
 * stores the source text behind the unit. It finds that text through the unit's position and size,
 * and replaces its file as a whole with each encoding.
 */
#include "sessions/estreams/subpicture/spu_text_stream.h"

#include <array>

#include "core/util/byte_order.h"
#include "sessions/dvd_base_session.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

using TextLengthField = std::array<std::uint8_t, sizeof(std::uint32_t)>;

// For the text "Hi", the unit is followed by the bytes 02 00 00 00 and then the two characters.
std::vector<std::uint8_t> UnitWithText(std::span<const std::uint8_t> unit, const std::string& text) {
    TextLengthField length{};
    StoreLittleEndian(length.data(), static_cast<std::uint32_t>(text.size()));
    std::vector<std::uint8_t> contents(unit.begin(), unit.end());
    contents.insert(contents.end(), length.begin(), length.end());
    contents.insert(contents.end(), text.begin(), text.end());
    return contents;
}

}  // namespace

void SubTitleSPUStream::OpenMedia() {
    if (GetSession().IsMissing()) QK_X::Throw(msg::kProxyStream);
    SubTitleStream::OpenMedia();
}

void SubTitleSPUStream::GetSourcePixmap(PIPixmap& pixmap) {
    RequireSessionFile();
    SPUStream::GetSourcePixmap(pixmap);
}

void SubTitleSPUStream::EncodeSPU(const FileSpec& target, const StreamProgress& progress) {
    RequireSessionFile();
    // The new unit may lie in another file.
    Shared().reader.reset();
    SPUStream::EncodeSPU(target, progress);
}

void SubTitleSPUStream::RequireSessionFile() const {
    if (GetSession().IsMissing()) ThrowNotAllowedWithMissingStream();
}

void SPUTextStream::Read(std::span<std::uint8_t> buffer, std::uint64_t position) {
    SubTitleSPUStream::Read(buffer, position);
    // This closes the reader for all objects of the stream, and the next read opens it again.
    CloseMedia();
}

std::string SPUTextStream::GetSourceTextData() {
    RequireSessionFile();
    const ref_ptr<file_rt_stream> file = OpenStoredUnit();
    const std::uint64_t unit_end = UnitPosition() + Size(false);
    TextLengthField field{};
    ReadFileAt(*file, unit_end, field);

    const std::uint64_t text_start = unit_end + field.size();
    const auto length = LoadLittleEndian<std::uint32_t>(field.data());
    // The sum is formed in 64 bits, so a length near 2^32 cannot wrap. Testing it here also keeps
    // a damaged length from causing a huge allocation.
    if (text_start + length > static_cast<std::uint64_t>(file->get_file_size().size))
        ThrowMediaCutShort(GetFilePath());
    std::vector<std::uint8_t> text(length);
    ReadFileAt(*file, text_start, text);
    return {text.begin(), text.end()};
}

void SPUTextStream::EncodeSPU(const FileSpec& target, const StreamProgress& progress) {
    // The text must be fetched before the file is replaced, since `WriteUnit` writes only what
    // `text_` holds. With a picture but no text, a length of 0 is stored.
    if (!text_ && !HasPicture()) text_ = GetSourceTextData();
    SubTitleSPUStream::EncodeSPU(target, progress);
}

// The file is replaced whole, as writing over its only unit could leave half of each.
std::uint64_t SPUTextStream::WriteUnit(const FileSpec& file, std::span<const std::uint8_t> unit) {
    // Optional so that it can be created inside its own handler, which reports an open failure,
    // and still be in scope for the write.
    std::optional<FileUtilities::FileReplacement> replacement;
    try {
        replacement.emplace(file);
    } catch (const QK_X&) {
        ThrowOpenFailure(file);
    }
    try {
        // The base version appends to the draft, and the target changes with the commit. An error
        // that names the draft is caught below and reported for the real file.
        SPUStream::WriteUnit(replacement->Draft(), UnitWithText(unit, text_.value_or("")));
        replacement->Commit();
    } catch (const QK_X&) {
        ThrowWriteFailure(file);
    }
    // The unit begins the new file, so its position does not depend on what was there before.
    return 0;
}
