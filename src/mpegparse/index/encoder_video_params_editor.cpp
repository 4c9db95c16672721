/*
 * Moves the three header tables between memory and a data file, while the session tree keeps just
 * their locations. Open loads a table once and keeps it in its optional member, and GetOrBegin
 * falls back to an empty one. Save appends all the tables and updates the tree only after the data
 * has been flushed. Loading resolves the data file against the base spec, saving against the
 * session file.
 */
#include "mpegparse/index/encoder_video_params_editor.h"

#include "core/errors/header_index_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/throw_if_error.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/session/session_file_editor.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

using Location = Stream::MPVNavContainersEditor::Location;

template <typename Table>
bool IsModified(const std::optional<Table>& table) {
    return table && table->IsModified();
}

template <typename Table>
Location AppendTable(const Table& table, file_rt_stream& file) {
    const file_rt_stream::file_size end = file.get_file_size();
    if (end.status != 0) QK_X::ThrowDVDErr(end.status, "failed getting eof for param data file");
    // Save throws for an uncompleted table, so the count below is taken from at least one unit and
    // cannot wrap.
    table.Save(file, end.size);
    // The count leaves out the closing unit, which the loading constructor adds back: a table of 3
    // headers has 4 units and is recorded as 3.
    return {static_cast<std::uint32_t>(StoredByteOrder::LittleEndian), static_cast<std::uint64_t>(end.size),
            static_cast<std::uint32_t>(table.Units().size() - 1)};
}

}  // namespace

template <typename Table>
Table& EncoderVideoParamsEditor::Open(std::optional<Table>& table, std::string_view name, bool writable) {
    // A table already in memory is returned as it is; the writable flag takes effect only on the
    // call that loads it.
    if (table) return *table;
    if (!HasTable(name))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, std::string(name) + " not found in param list");

    const Location stored = *GetHeaderFileOffset(name);
    universal_file_rt_stream file(FindDataFile(base_), universal_file_rt_stream::kRead);
    return table.emplace(file, stored.offset, stored.count, StoredByteOrder{stored.endian}, writable);
}

template <typename Table>
Table& EncoderVideoParamsEditor::GetOrBegin(std::optional<Table>& table, std::string_view name,
                                            bool writable) {
    // A table begun here accepts additions whatever the flag says, because the default constructor
    // makes it writable.
    return table || HasTable(name) ? Open(table, name, writable) : table.emplace();
}

SeqHeaderContainer& EncoderVideoParamsEditor::OpenSeqHeaders(bool writable) {
    return Open(sequences_, kSeqHeader, writable);
}
GOPHeaderContainer& EncoderVideoParamsEditor::OpenGOPHeaders(bool writable) {
    return Open(gops_, kGOPHeader, writable);
}
PicHeaderContainer& EncoderVideoParamsEditor::OpenPicHeaders(bool writable) {
    return Open(pictures_, kPicHeader, writable);
}

SeqHeaderContainer& EncoderVideoParamsEditor::GetSeqHeaders(bool writable) {
    return GetOrBegin(sequences_, kSeqHeader, writable);
}
GOPHeaderContainer& EncoderVideoParamsEditor::GetGOPHeaders(bool writable) {
    return GetOrBegin(gops_, kGOPHeader, writable);
}
PicHeaderContainer& EncoderVideoParamsEditor::GetPicHeaders(bool writable) {
    return GetOrBegin(pictures_, kPicHeader, writable);
}

bool EncoderVideoParamsEditor::Save() {
    if (!IsModified(sequences_) && !IsModified(gops_) && !IsModified(pictures_)) return false;
    // All three tables are written together, so the unmodified ones are loaded here too. Checking
    // that each is completed before the file is opened keeps an unfinished table from leaving a
    // partial append.
    OpenSeqHeaders(true).ThrowIfNotCompleted();
    OpenGOPHeaders(true).ThrowIfNotCompleted();
    OpenPicHeaders(true).ThrowIfNotCompleted();

    const FileSpec session_file = GetStreamFileEditor().GetSessionFile().GetSessionFileSpec();
    const bool is_first_save = FindParamDataFile().Empty();
    const FileSpec data_file =
        is_first_save ? FileSpec(session_file.FullPath() + ".dat") : FindDataFile(session_file);

    universal_file_rt_stream file(data_file, universal_file_rt_stream::kWrite);
    // A braced list is evaluated from left to right, so each table lands behind the one before it.
    // In an empty file, 1 sequence header and 3 GOP headers take 2 and 4 units of 16 bytes, which
    // puts the tables at 0, 32 and 96.
    const std::pair<std::string_view, Location> written[] = {{kSeqHeader, AppendTable(*sequences_, file)},
                                                             {kGOPHeader, AppendTable(*gops_, file)},
                                                             {kPicHeader, AppendTable(*pictures_, file)}};
    ThrowIfDVDErr(file.flush_to_disk());

    // The locations change only after the flush. Until then they point at the older tables, which
    // appending leaves in place.
    for (const auto& [name, location] : written) SetHeaderFileOffset(name, location);
    if (is_first_save) GetParamDataFile().SetFile(data_file, session_file);
    // Clearing the flags last means that a failure above leaves the tables modified, so the next
    // Save tries again.
    sequences_->MarkSaved();
    gops_->MarkSaved();
    pictures_->MarkSaved();
    return true;
}

/// A stored table has entries, so its node is not empty, as one is that merely reading has made.
bool EncoderVideoParamsEditor::HasTable(std::string_view name) const {
    return GetHeaderFileOffset(name) != Location{};
}

FileSpec EncoderVideoParamsEditor::FindDataFile(const FileSpec& base) const {
    const FileRef reference = GetParamDataFile();
    FileSpec file = reference.Resolve(base, FileRef::gDefaultResolveOptions | FileRef::kQuiet);
    if (!file.Exists())
        QK_X::ThrowDVDErr(msg::kDataFileMissingCode, reference.GetFullPathName() + " not found");
    return file;
}
