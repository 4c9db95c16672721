#include "storage/fs/base/base_dir_entry.h"

#include "core/util/unicode.h"
#include "storage/fs/base/dump_writer.h"

using namespace StorageErr;

namespace {

template <typename Text>
using NameQuery = StorageResult<Text> (BASE_DIR_ENTRY::*)() const;

/// The path of `start` on a volume called `volume_name`, found by walking up to the root.
template <typename Text>
StorageResult<Text> PathFromRoot(const BASE_DIR_ENTRY& start, NameQuery<Text> get_name,
                                 const StorageResult<Text>& volume_name) {
    if (!volume_name.ok()) return volume_name.status;

    Text path;
    ref_ptr<BASE_DIR_ENTRY> ancestor;
    for (const BASE_DIR_ENTRY* entry = &start; !entry->isRoot().value; entry = ancestor.get()) {
        const StorageResult<Text> name = (entry->*get_name)();
        if (!name.ok()) return name.status;
        path = Text(1, '/') + name.value + path;

        const BASE_DIR_ENTRY::EntryResult parent = entry->getParent();
        if (!parent.ok()) return parent.status;
        if (!parent.value) return start.setRetval(kNotInitialized);
        ancestor = parent.value;
    }
    return volume_name.value + path;
}

}  // namespace

template <typename Edit>
StorageStatus BASE_DIR_ENTRY::Change(Edit edit, StorageStatus (BASE_DIR_ENTRY::*write)()) {
    if (const StorageStatus status = Validate()) return status;
    const Info before = info_;
    edit();
    const StorageStatus status = (this->*write)();
    if (status) info_ = before;
    return status;
}

StorageStatus BASE_DIR_ENTRY::checkValid() const { return getVolume() ? kNone : kNotInitialized; }

StorageStatus BASE_DIR_ENTRY::ValidateFolder() const {
    const auto [status, folder] = isDirectory();
    return status || folder ? status : setRetval(kNotADirectory);
}

StorageStatus BASE_DIR_ENTRY::ValidateFile() const {
    const auto [status, folder] = isDirectory();
    return folder ? setRetval(kNotAFile) : status;
}

StorageStatus BASE_DIR_ENTRY::ValidateOwned(bool quiet) const {
    const auto [status, folder] = isDirectory();
    if (status || folder || checkVolumeFeatures(VolumeFeature::kFileOwners)) return status;
    return setRetval(kNotADirectory, quiet);
}

StorageStatus BASE_DIR_ENTRY::NotImplementedForFolder(const char* operation) const {
    if (const StorageStatus status = ValidateFolder()) return status;
    return NotImplemented(operation);
}

StorageResult<bool> BASE_DIR_ENTRY::isRoot() const {
    const auto [status, folder] = isDirectory();
    if (!folder) return status;
    const auto root = getVolume()->getRootIDs();
    if (!root.ok()) return setRetval(root.status);
    return info_.id == root.value.root_dirid;
}

StorageResult<EntryIdentity> BASE_DIR_ENTRY::getIdentity() const {
    return AnswerIfValid(EntryIdentity{.disc = getVolume().get(), .number = info_.id});
}

StorageResult<std::u16string> BASE_DIR_ENTRY::getNamew() const {
    const auto [status, name] = getName();
    return {status, unicode::ConvertByteToWide(name)};
}

StorageResult<std::string> BASE_DIR_ENTRY::getPathName() const {
    if (const StorageStatus status = Validate()) return status;
    return PathFromRoot(*this, &BASE_DIR_ENTRY::getName, getVolume()->getName());
}

StorageResult<std::u16string> BASE_DIR_ENTRY::getPathNamew() const {
    if (const StorageStatus status = Validate()) return status;
    return PathFromRoot(*this, &BASE_DIR_ENTRY::getNamew, getVolume()->getNamew());
}

StorageResult<std::size_t> BASE_DIR_ENTRY::getPathNameLength() const {
    const auto [status, path] = getPathName();
    return {status, path.size()};
}

StorageResult<std::size_t> BASE_DIR_ENTRY::getPathNameLengthw() const {
    const auto [status, path] = getPathNamew();
    return {status, path.size()};
}

StorageStatus BASE_DIR_ENTRY::setCreationDate(std::int32_t date) {
    return Change([&] { info_.creation_date = date; });
}

StorageStatus BASE_DIR_ENTRY::setModifiedDate(std::int32_t date) {
    return Change([&] { info_.modified_date = date; });
}

StorageStatus BASE_DIR_ENTRY::setBackupDate(std::int32_t date) {
    return Change([&] { info_.backup_date = date; });
}

StorageStatus BASE_DIR_ENTRY::setOwnerIDs(std::uint32_t user, std::uint32_t group) {
    if (const StorageStatus status = ValidateOwned(/*quiet=*/false)) return status;
    const auto edit = [&] {
        info_.user_id = user;
        info_.group_id = group;
    };
    return Change(edit, &BASE_DIR_ENTRY::writeAccessInfo);
}

StorageResult<std::uint32_t> BASE_DIR_ENTRY::GetAccess() const {
    if (const StorageStatus status = ValidateOwned(/*quiet=*/true)) return status;
    return info_.access;
}

StorageStatus BASE_DIR_ENTRY::SetAccess(std::uint32_t access) {
    if (const StorageStatus status = ValidateOwned(/*quiet=*/false)) return status;
    return Change([&] { info_.access = access; }, &BASE_DIR_ENTRY::writeAccessInfo);
}

StorageResult<AccessFlags> BASE_DIR_ENTRY::getAccessFlags() const {
    const auto [status, bits] = getAttributes();
    return {status,
            {.read = (bits & EntryAccess::kRead) != 0,
             .write = (bits & EntryAccess::kWrite) != 0,
             .search = (bits & EntryAccess::kSearch) != 0}};
}

StorageStatus BASE_DIR_ENTRY::setAttributes(std::uint32_t attributes) {
    if (attributes & ~EntryAttribute::kAll) return NotImplemented("setAttributes");
    return Change([&] { info_.attributes = attributes; });
}

StorageResult<AttributeFlags> BASE_DIR_ENTRY::getAttributeFlags() const {
    const auto [status, bits] = getAttributes();
    return {status,
            {.system = (bits & EntryAttribute::kSystem) != 0,
             .hidden = (bits & EntryAttribute::kHidden) != 0,
             .read_only = (bits & EntryAttribute::kReadOnly) != 0}};
}

StorageResult<FinderInfo> BASE_DIR_ENTRY::getFinderInfo() const {
    if (!checkVolumeFeatures(VolumeFeature::kFinderInfo)) return NotImplemented("getFinderInfo");
    return AnswerIfValid(info_.finder_info);
}

StorageStatus BASE_DIR_ENTRY::setFinderInfo(const FinderInfo& finder_info) {
    if (!checkVolumeFeatures(VolumeFeature::kFinderInfo)) return NotImplemented("setFinderInfo");
    return Change([&] { info_.finder_info = finder_info; });
}

StorageStatus BASE_DIR_ENTRY::copyInfo(const BASE_DIR_ENTRY& source) {
    const bool with_finder_info = checkVolumeFeatures(VolumeFeature::kFinderInfo) &&
                                  source.checkVolumeFeatures(VolumeFeature::kFinderInfo);
    const auto modified = source.getModifiedDate();
    const auto created = source.getCreationDate();
    const auto backed_up = source.getBackupDate();
    const auto finder_info = with_finder_info ? source.getFinderInfo() : info_.finder_info;
    const auto attributes = source.getAttributes();
    for (const StorageStatus status :
         {modified.status, created.status, backed_up.status, finder_info.status, attributes.status}) {
        if (status) return setRetval(status);
    }
    if (attributes.value & ~EntryAttribute::kAll) return NotImplemented("setAttributes");
    return Change([&] {
        info_.modified_date = modified.value;
        info_.creation_date = created.value;
        info_.backup_date = backed_up.value;
        info_.finder_info = finder_info.value;
        info_.attributes = attributes.value;
    });
}

StorageResult<std::int64_t> BASE_DIR_ENTRY::getLogicalSize() {
    if (const StorageStatus status = ValidateFile()) return status;
    if (auto_update_) {
        if (const StorageStatus status = update()) return setRetval(status);
    }
    return info_.logical_size;
}

StorageResult<std::int64_t> BASE_DIR_ENTRY::getRsrcLogicalSize() const {
    // Whether the entry is bound or not.
    if (info_.is_directory) return setRetval(kNotAFile);
    return Unsupported("getRsrcLogicalSize");
}

StorageResult<BASE_DIR_ENTRY::ExtAttrList> BASE_DIR_ENTRY::getEAEntries(std::int32_t, std::int32_t) {
    if (const StorageStatus status = ValidateFile()) return status;
    return NotImplemented("getEAEntries");
}

StorageResult<std::int32_t> BASE_DIR_ENTRY::getEntryCount() const {
    if (const StorageStatus status = ValidateFolder()) return status;
    return info_.entry_count;
}

StorageResult<std::int32_t> BASE_DIR_ENTRY::getFileCount() const {
    if (const StorageStatus status = ValidateFolder()) return status;
    return info_.file_count;
}

BASE_DIR_ENTRY::EntryResult BASE_DIR_ENTRY::lookup(const std::string&, NameCase) {
    return NotImplementedForFolder("lookup");
}

BASE_DIR_ENTRY::EntryResult BASE_DIR_ENTRY::lookupw(const std::u16string&) {
    return NotImplementedForFolder("lookupw");
}

StorageResult<BASE_DIR_ENTRY::EntryList> BASE_DIR_ENTRY::getEntries(std::int32_t, std::int32_t) {
    return NotImplementedForFolder("getEntries");
}

BASE_DIR_ENTRY::EntryResult BASE_DIR_ENTRY::createFile(const std::string&) {
    return NotImplementedForFolder("createFile");
}

BASE_DIR_ENTRY::EntryResult BASE_DIR_ENTRY::createDirectory(const std::string&) {
    return NotImplementedForFolder("createDirectory");
}

BASE_DIR_ENTRY::EntryResult BASE_DIR_ENTRY::moveEntry(const std::string&, const BASE_DIR_ENTRY&,
                                                      const std::string&) {
    return NotImplementedForFolder("moveEntry");
}

StorageStatus BASE_DIR_ENTRY::dump(int indent, bool recurse) const {
    if (const StorageStatus status = Validate()) return status;
    const DumpWriter out = BeginDump(indent, "BASE_DIR_ENTRY");
    out.Text("Volume Type", TypeName());
    out.Flag("fautoUpdate", auto_update_);
    out.Hex("fnoAccessors", fnoAccessors());
    return recurse ? getVolume()->dump(indent + DumpWriter::kNesting, recurse) : kNone;
}
