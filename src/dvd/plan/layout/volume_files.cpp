// How the files of a volume plan enter the image.

#include <algorithm>

#include "core/editors/editor_algorithms.h"
#include "core/errors/edit_disc_errors.h"
#include "core/media/disc_capacity.h"
#include "core/media/dvd_file_types.h"
#include "dvd/plan/estimate/disc_usage_estimator.h"
#include "dvd/plan/layout/existing_file_name.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/volume_plan.h"
#include "model/image/dir_entry.h"
#include "model/image/image_additions.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"

namespace {

using Image::DirEntry;

// Enters the files of one domain in the VIDEO_TS folder, reusing the entries that are there.
class DomainFileLister {
public:
    // `domain` and `estimator` are held without ownership, so a lister must not outlive them;
    // `LayOut` uses each one as a temporary. A null `estimator` means that sizes come from the
    // finished plan.
    DomainFileLister(const CDomainNode& domain, Image::DirEntryArray folder, DiscUsageEstimator* estimator)
        : domain_(domain), layout_(domain.GetLayout()), folder_(std::move(folder)), estimator_(estimator) {}

    /// The video manager has no `titles`.
    void List(const CVOBSNode* titles) const {
        // Entries that are missing get appended in the order of these calls: IFO, menu VOB, title
        // VOBs, BUP. The BUP takes the sector count of the IFO.
        ListFile(layout_.GetIFOFileName(), kIFOFileType, layout_.GetIFOFileStart(), layout_.GetIFOSectors());
        if (SectorsOf(domain_.GetMenu().GetVOBS()) != 0) {
            ListFile(layout_.GetVOBFileName(0), kVOBFileType, layout_.GetVOBFileStart(0),
                     layout_.GetVOBFileSectors(0));
        }
        if (titles) ListTitleVOBs(SectorsOf(*titles));
        ListFile(layout_.GetBUPFileName(), kBUPFileType, layout_.GetBUPFileStart(), layout_.GetIFOSectors());
    }

private:
    // An estimate stands in for the pack count while there is an estimator. Each pack counts as
    // one sector.
    std::uint32_t SectorsOf(const CVOBSNode& vobs) const {
        return estimator_ ? estimator_->Blocks(vobs) : vobs.GetPackCount();
    }

    // The exact name decides whether an entry is reused, so laying out the same plan again updates
    // the entry instead of adding a second one.
    void ListFile(const std::string& name, std::uint32_t type, std::uint32_t start,
                  std::uint32_t sectors) const {
        const DirEntry known = folder_.Find(name, Image::NameMatch::Exact);
        const DirEntry entry = known.IsValid() ? known : folder_.Append();
        Name(entry, name, type);
        Place(entry, start, sectors);
    }

    // Cuts the title into files of at most `kMaxVOBFileSectors`, numbered from 1 because 0 is the
    // menu VOB. With a limit of 100, for example, 250 sectors become files 1 and 2 of 100 sectors
    // and file 3 of 50. An empty title gets no file.
    void ListTitleVOBs(std::uint32_t sectors_left) const {
        for (std::uint32_t file = 1; sectors_left != 0; ++file) {
            const std::uint32_t sectors = std::min(sectors_left, kMaxVOBFileSectors);
            sectors_left -= sectors;

            const bool kept = layout_.KeepsExistingFiles();
            const DirEntry entry = kept ? FindKeptVOB(file) : FindOrAddWrittenVOB(file);
            Name(entry, layout_.GetVOBFileName(file), kVOBFileType);
            // Set in both cases, so that a reused entry doesn't hold on to the flag of an earlier
            // layout. A kept file isn't placed: `FindKeptVOB` has already checked that its extent
            // and size are those of the layout.
            entry.SetSkipExtent(kept);
            if (!kept)
                Place(entry, layout_.GetVOBFileStart(file),
                      estimator_ ? sectors : layout_.GetVOBFileSectors(file));
        }
    }

    // The entry that came from the edited disc, whatever it is called by now.
    DirEntry FindExistingVOB(std::uint32_t file) const {
        // The invalid entry tells both callers that nothing was found.
        if (!layout_.IsOnExistingDisc()) return {};
        const std::string name = layout_.GetExistingVOBFileName(file);
        // The original name is compared because `Name` may already have given this entry another
        // file name.
        return FirstIf(folder_, [&](const DirEntry& entry) {
            return ExistingFileName(entry.GetOriginalName()) == name;
        });
    }

    // Never appends: a kept file has to be in the folder already, at the very extent and size that
    // the layout expects. Any difference means that the disc and the plan disagree, and the layout
    // is abandoned with an exception.
    DirEntry FindKeptVOB(std::uint32_t file) const {
        const DirEntry entry = FindExistingVOB(file);
        if (!entry.IsValid() || entry.GetExtent() != layout_.GetVOBFileStart(file) ||
            entry.GetSectors() != layout_.GetVOBFileSectors(file)) {
            throw EditDisc::errInconsistantDisc();
        }
        return entry;
    }

    // Looks first for the file of the edited disc that this one replaces, then for an entry that
    // an earlier layout added, and appends one only when both are missing.
    DirEntry FindOrAddWrittenVOB(std::uint32_t file) const {
        if (const DirEntry replaced = FindExistingVOB(file); replaced.IsValid()) return replaced;

        // A file of the edited disc that has the name belongs to another title set, which is yet to rename
        // it.
        const std::string name = layout_.GetVOBFileName(file);
        // Entries appended here are given no original name, which tells them from those of the
        // edited disc.
        const DirEntry known = FirstIf(folder_, [&](const DirEntry& entry) {
            return entry.GetFileName() == name && entry.GetOriginalName().empty();
        });
        return known.IsValid() ? known : folder_.Append();
    }

    // Also renames a reused entry, so a title set that changes its number takes its old entries
    // along.
    static void Name(const DirEntry& entry, const std::string& name, std::uint32_t type) {
        entry.SetFileName(name);
        entry.SetFileType(type);
        entry.SetFileCreator(kDVDFileCreator);
    }

    // While positions are free, the extent is 0 and `start` is ignored; the size is entered either
    // way.
    void Place(const DirEntry& entry, std::uint32_t start, std::uint32_t sectors) const {
        const CVolumePlan& plan = domain_.GetVolumePlan();
        entry.SetHasSectorHeaders(plan.IsEncrypted());
        entry.SetSectors(sectors);
        entry.SetExtent(plan.GetVIDEOTSLayout().IsPositionsFree() ? 0 : start);
    }

    const CDomainNode& domain_;
    const TitleSetLayout& layout_;
    Image::DirEntryArray folder_;
    DiscUsageEstimator* estimator_;
};

// Returns the video folder below `root`, creating it as a directory on the first call and finding
// it by its exact name afterwards.
DirEntry FindOrAddVideoFolder(const DirEntry& root) {
    DirEntry folder = root.FindFile(kVideoZoneFolder, Image::NameMatch::Exact);
    if (!folder.IsValid()) {
        folder = root.GetDirEntryArray().Append();
        folder.SetFileName(kVideoZoneFolder);
        folder.SetIsDirectory(true);
    }
    return folder;
}

void RemoveVideoZoneMarks(const Image::ImageAdditions& additions) {
    // Runs from the end, because a deletion shifts the entries behind it. With three entries it
    // visits 2, 1 and 0, and with none the test fails before the unsigned index is used. Names
    // that don't parse as video zone files stay.
    for (std::uint32_t index = additions.Size(); index-- > 0;) {
        if (ParseExistingFileName(additions.Get(index).GetFileName())) additions.Delete(index);
    }
}

// Marks every file that the domain can have, whether it exists or not.
void AddMarks(const Image::ImageAdditions& additions, const std::vector<std::string>& names,
              const VideoAttributeEditor& protection) {
    for (const std::string& name : names) {
        const Image::FileInfo file = additions.Append();
        file.SetFileName(name);
        file.SetHasSectorHeaders(true);
        if (!protection.IsValid() || !protection.GetIsCopyrighted()) continue;

        file.SetCGMS(protection.GetCopyrights());
        // The CSS marks go to VOB files alone; IFO and BUP files get the copy permissions without
        // them.
        if (protection.GetCss() && name.ends_with(".VOB")) {
            file.SetIsCopyright(true);
            file.SetCssType(Image::ProtectionSystemTypes::CssType1);
        }
    }
}

// Gives `kLastPart` + 3 names: the IFO, the BUP and parts 0 to `kLastPart` inclusive, where part 0
// is the menu VOB.
std::vector<std::string> PossibleFileNames(const CVTSNode& title_set) {
    std::vector<std::string> names = {title_set.GetIFOFile(), title_set.GetBUPFile()};
    for (std::uint32_t part = 0; part <= TitleSetFileName::kLastPart; ++part)
        names.push_back(title_set.GetVOBFile(part));
    return names;
}

}  // namespace

// The root is named and the video folder made even for a plan without files. The folder is shared
// by the listers, with the video manager entered before the title sets.
void CVolumePlan::LayOut(const DirEntry& root, DiscUsageEstimator* estimator) const {
    root.SetFileName(volume_folder_name_);
    const Image::DirEntryArray folder = FindOrAddVideoFolder(root).GetDirEntryArray();
    if (!HasFiles()) return;

    DomainFileLister(vmg_, folder, estimator).List(nullptr);
    for (const CVTSNode& title_set : title_sets_) {
        DomainFileLister(title_set, folder, estimator).List(&title_set.GetTitle().GetVOBS());
    }

    // The project's layer break is changed only when the layout locates one; otherwise it stays as
    // it was.
    if (const std::optional<LayerBreakLocation> location = layout_->LocateLayerBreak()) {
        const auto layer_break = project_->GetVolInfo().GetLayerBreak();
        layer_break.SetFileName(location->file_name);
        layer_break.SetLBN(location->offset);
    }
}

// Old marks go first, whatever the plan holds now, so repeated calls don't pile up duplicates and
// a plan that is no longer encrypted leaves none behind.
void CVolumePlan::AddFileEntries(const Image::ImageAdditions& additions) const {
    RemoveVideoZoneMarks(additions);
    if (IsEncrypted() && HasFiles()) {
        AddMarks(additions, {kVideoManagerIFO, kVideoManagerVOB, kVideoManagerBUP},
                 project_->FindProtection(PlayerDomain::VideoManagerMenu, {}));
        for (const CVTSNode& title_set : title_sets_) {
            // The protection of the title domain covers the whole title set, its menu VOB
            // included.
            AddMarks(additions, PossibleFileNames(title_set),
                     project_->FindProtection(PlayerDomain::Title, title_set.GetName()));
        }
    }

    // All sectors of a master have the same size.
    if (additions.HasSectorHeaders()) {
        // The marks added above have the flag already; this extends it to the other additions.
        for (const Image::FileInfo& file : additions) file.SetHasSectorHeaders(true);
    }
}
