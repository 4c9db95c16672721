#include "dvd/driver/tree_scanner.h"

#include <algorithm>
#include <map>

#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/trace.h"
#include "core/media/dvd_sectors.h"
#include "core/util/byte_order.h"
#include "core/util/date_text.h"
#include "core/util/path_strings.h"
#include "core/util/unicode.h"
#include "feedback/confirm.h"
#include "feedback/dided_status.h"
#include "model/image/image_source.h"
#include "model/streams/session/session_file_editor.h"
#include "storage/files/folder_trail.h"

namespace {

using Image::DirEntry;

constexpr std::uint32_t kFilesPerReport = 100;

/// Appends to a folder, and sees to it that the names in it differ.
class FolderFiller {
public:
    explicit FolderFiller(const DirEntry& folder) : children_(folder.GetDirEntryArray()) {
        for (const DirEntry& child : children_) Note(child.GetFileName());
    }

    /// `origin` is the path that an error names.
    DirEntry Append(const std::string& name, const std::string& origin) {
        const std::vector<std::string>& alike = spellings_[name];
        if (std::ranges::count(alike, name) != 0) FileError::ThrowWithText(msg::kDuplicateFile, origin);
        if (!alike.empty()) {
            ConfirmOrCancel(std::array{msg::kNamesDifferInCaseOnly, FreeTextMessage(name.c_str()),
                                       FreeTextMessage(alike.front().c_str()), msg::kConfirmContinuing});
        }
        Note(name);
        return children_.Append();
    }

private:
    void Note(const std::string& name) { spellings_[name].push_back(name); }

    const Image::DirEntryArray children_;
    std::map<std::string, std::vector<std::string>, StringUtils::LessNoCase> spellings_;
};

std::string RecordingDate(std::uint32_t date) {
    return DateText::FromAFPTime(static_cast<AFPTime>(date)).ToString();
}

void CopyName(const DirEntry& into, const DirEntry& source) {
    const std::u16string wide = source.GetUnicodeFileName();
    into.SetFileName(source.GetFileName());
    into.SetUnicodeFileName(wide.empty() ? unicode::ConvertByteToWide(source.GetFileName()) : wide);
    into.SetHidden(source.GetHidden());
}

DirEntry::FinderRecord FinderRecordOf(const FileSpec& host) {
    DirEntry::FinderRecord record = host.GetFinderInfo();
    const FinderInfo::Extended extended = host.GetExtendedFinderInfo();
    std::ranges::copy(extended, record.end() - extended.size());
    return record;
}

void FillFromHost(const DirEntry& into, const FileSpec& host) {
    into.SetFileName(host.LeafName());
    into.SetUnicodeFileName(host.LeafNamew());
    into.SetHidden(host.Attributes() & EntryAttribute::kHidden);
    into.SetModifiedDate(host.ModifiedDate());
    into.SetRecordingDate(RecordingDate(into.GetModifiedDate()));
    into.SetCreationDate(host.CreationDate());
    if (host.CheckVolumeFeatures(VolumeFeature::kFinderInfo)) into.SetFinderInfo(FinderRecordOf(host));
    into.SetFullPathName(host.FullPath());
    into.SetIsDirectory(host.IsDirectory());
    if (into.GetIsDirectory()) return;

    into.SetRawSize(host.FileSize());
    if (host.CheckVolumeFeatures(VolumeFeature::kResourceParts)) into.SetResourceSize(host.ResourceSize());
}

/// A date that a described entry lacks is that of its root.
void CopyDates(const DirEntry& into, const DirEntry& source) {
    const DirEntry root = source.GetRootEntry();
    into.SetModifiedDate((source.GetModifiedDate() != 0 ? source : root).GetModifiedDate());
    into.SetCreationDate((source.GetCreationDate() != 0 ? source : root).GetCreationDate());
    into.SetRecordingDate(RecordingDate(root.GetCreationDate()));
}

void CopyStreamFields(const DirEntry& into, const DirEntry& source) {
    into.SetIsStream(true);
    into.SetMPEGMapPath(source.GetMPEGMapPath());
    into.SetExistsOnTarget(source.GetExistsOnTarget());
    into.SetSkipExtent(source.GetSkipExtent());
    into.SetExtent(source.GetExtent());
    if (const auto session = source.FindSessionFile(); session.IsValid()) into.SetSessionFile(session);

    const std::uint64_t header_size = source.GetHasSectorHeaders() ? kSectorHeaderSize : 0;
    into.SetRawSize(source.GetSectors() * (source.GetSectorSize() + header_size));
}

void CopyImageEntry(const DirEntry& into, const DirEntry& source, const std::string& path) {
    CopyName(into, source);
    CopyDates(into, source);

    DirEntry::FinderRecord finder{};
    StoreBigEndian(finder.data(), source.GetFileType());
    StoreBigEndian(finder.data() + sizeof(std::uint32_t), source.GetFileCreator());
    into.SetFinderInfo(finder);

    into.SetFullPathName(path);
    into.SetIsDirectory(source.GetIsDirectory());
    if (!source.GetIsDirectory()) CopyStreamFields(into, source);
}

[[noreturn]] void ThrowUnresolvedAlias(const FileSpec& alias) {
    DebugPrintf("Unable to resolve alias %s\n", alias.FullPath().c_str());
    FileError::ThrowWithText(msg::kUnresolvedAlias, alias);
}

}  // namespace

void TreeScanner::Scan(const Image::ImageFolders& folders) {
    for (const Image::FileDescriptor& slot : folders) {
        if (slot.IsEmpty() || slot.GetIgnoreThisEntry()) continue;
        slot.IsFileReference() ? ScanHostFolder(slot.GetFile(FileSpec()))
                               : ScanImageFolder(slot.GetDirEntry());
    }
    ReportTotal();
}

void TreeScanner::ScanHostFolder(const FileSpec& folder) {
    if (!folder.Valid()) return;
    if (folder_count_ == 0) {
        FillFromHost(root_, folder);
        CountRoot();
    }
    scanned_folders_.push_back(folder);
    ScanHostEntries(root_, {folder});
    ReportTotal();
}

void TreeScanner::ScanImageFolder(const DirEntry& folder) {
    if (!folder.IsValid()) return;
    if (folder_count_ == 0) {
        CopyImageEntry(root_, folder, folder.GetFileName());
        CountRoot();
    }
    ScanImageEntries(root_, folder, folder.GetFileName());
    ReportTotal();
}

void TreeScanner::ScanHostEntries(const DirEntry& into, const FolderTrail& trail) {
    FolderFiller filler(into);
    for (const FileSpec& host : trail.folder.GetChildren()) {
        if (status_) status_->ThrowIfCancelling();
        if (LeavesOut(host, trail)) continue;

        const DirEntry entry = filler.Append(host.LeafName(), host.FullPath());
        FillFromHost(entry, host);
        Count(entry);
        if (entry.GetIsDirectory()) ScanHostEntries(entry, {host, &trail});
    }
}

void TreeScanner::ScanImageEntries(const DirEntry& into, const DirEntry& source, const std::string& path) {
    FolderFiller filler(into);
    for (const DirEntry& described : source.FindDirEntryArray()) {
        const std::string name = described.GetFileName();
        const DirEntry entry = filler.Append(name, described.GetPathName());
        if (!described.GetFullPathName().empty()) {
            AddHostBackedEntry(entry, described);
            continue;
        }

        const std::string own_path = AddPathComponent(path, name);
        CopyImageEntry(entry, described, own_path);
        Count(entry);
        if (entry.GetIsDirectory()) ScanImageEntries(entry, described, own_path);
    }
}

void TreeScanner::AddHostBackedEntry(const DirEntry& into, const DirEntry& described) {
    const FileSpec host(described.GetFullPathName());
    if (!host.Exists()) FileError::ThrowFileError(StorageErr::kFileNotFound, described.GetFullPathName());
    FillFromHost(into, host);
    if (!described.GetFileName().empty()) CopyName(into, described);
    Count(into);

    if (!into.GetIsDirectory()) return;
    described.GetExpanded() ? ScanImageEntries(into, described, host.FullPath())
                            : ScanHostEntries(into, {host});
}

bool TreeScanner::LeavesOut(const FileSpec& host, const FolderTrail& trail) const {
    if (host.IsAlias()) {
        if (!host.Exists()) ThrowUnresolvedAlias(host);
        if (!follow_aliases_ && !IsInScannedFolders(host.ResolveAlias())) return true;
    }
    return host.IsDirectory() && trail.Passes(host);
}

bool TreeScanner::IsInScannedFolders(const FileSpec& target) const {
    const auto is_target = [&](const FileSpec& folder) { return folder.IsSameFileAs(target); };
    return std::ranges::any_of(scanned_folders_, is_target) ||
           (!target.IsRoot() && IsInScannedFolders(target.Parent()));
}

void TreeScanner::CountRoot() {
    if (!root_.GetIsDirectory()) QK_X::Throw(msg::kRootIsNoDirectory);
    Count(root_);
}

void TreeScanner::Count(const DirEntry& entry) {
    if (entry.GetIsDirectory()) {
        ++folder_count_;
        return;
    }
    total_size_ += entry.GetRawSize() + entry.GetResourceSize();
    if (++file_count_ % kFilesPerReport == 0) ReportTotal();
}

void TreeScanner::ReportTotal() const {
    if (status_) status_->SetTotalSize(total_size_);
}
