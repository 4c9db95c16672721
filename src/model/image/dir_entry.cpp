#include "model/image/dir_entry.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "core/errors/image_messages.h"
#include "core/errors/qk_x.h"
#include "core/tree/av_tree.h"
#include "schema/stream/session_file.h"

namespace Image {
namespace {

const EditorPrototypes<DirEntry, DirEntryArray> kPrototypes;

constexpr char kSeparator = '/';
constexpr std::string_view kChildrenKey = "entries";

[[noreturn]] void ThrowEntryNotFound() { throw std::runtime_error("Entry Not Found"); }

std::string_view FirstComponent(std::string_view path) { return path.substr(0, path.find(kSeparator)); }

std::string_view WithoutFirstComponent(std::string_view path) {
    return path.substr(std::min(FirstComponent(path).size() + 1, path.size()));
}

}  // namespace

bool DirEntry::IsRoot() const {
    const AVTreeMultiNode* parent = Tree()->Parent();
    return Node() == Root() || !parent || !StringUtils::EqualNoCase(parent->Name(), kChildrenKey);
}

DirEntry DirEntry::GetRootEntry() const { return IsRoot() ? *this : GetParentEntry().GetRootEntry(); }

DirEntryArray DirEntry::GetParent() const {
    if (IsRoot()) throw std::bad_cast();
    return ParentAs<DirEntryArray>();
}

DirEntry DirEntry::GetParentEntry() const { return GetParent().GetParent(); }

std::string DirEntry::GetPathName() const {
    return IsRoot() ? GetFileName() : GetParentEntry().GetPathName() + kSeparator + GetFileName();
}

DirEntry DirEntry::FindByPath(std::string_view path) const {
    if (path == GetFileName()) return *this;

    const std::string_view rest = WithoutFirstComponent(path);
    const DirEntry child = FindFile(FirstComponent(rest), NameMatch::Exact);
    if (!child.IsValid()) QK_X::Throw(msg::kInvalidStreamFile);
    return child.FindByPath(rest);
}

DirEntry DirEntry::FindFile(std::string_view name, NameMatch match) const {
    return FindDirEntryArray().Find(name, match);
}

DirEntry DirEntry::FindFile(std::u16string_view name) const { return FindDirEntryArray().FindUnicode(name); }

DirEntry DirEntry::AddDirEntry(const DirEntry& entry) const { return GetDirEntryArray().AppendCopy(entry); }

std::uint32_t DirEntry::CountEntries(std::uint32_t* folders) const {
    if (!GetIsDirectory()) return 0;

    std::uint32_t count = 0;
    for (const DirEntry& child : FindDirEntryArray()) {
        if (folders && child.GetIsDirectory()) ++*folders;
        count += 1 + child.CountEntries(folders);
    }
    return count;
}

void DirEntry::MarkForBitBudgetRecalc() const {
    SetBitBudgetCalculated(false);
    if (!IsRoot()) GetParentEntry().MarkForBitBudgetRecalc();
}

DirEntry::FinderRecord DirEntry::GetFinderInfo() const {
    const std::string& stored = GetAVFinderInfo();
    FinderRecord record{};
    std::copy_n(stored.begin(), std::min(stored.size(), record.size()), record.begin());
    return record;
}

void DirEntry::SetFinderInfo(const FinderRecord& record) const {
    SetAVFinderInfo(std::string(record.begin(), record.end()));
}

bool DirEntry::HasStreamFiles() const {
    const auto session = FindSessionFile<Stream::SessionFileEditorBase>();
    return session.IsValid() && !session.FindStreamFileArray<EditorContainerBase>().Empty();
}

DirEntry DirEntryArray::At(std::uint32_t index) const {
    if (index >= Size()) ThrowEntryNotFound();
    return Get(index);
}

DirEntry DirEntryArray::GetByName(std::string_view name) const {
    const DirEntry entry = Find(name, NameMatch::Exact);
    if (!entry.IsValid()) ThrowEntryNotFound();
    return entry;
}

DirEntry DirEntryArray::Find(std::string_view name, NameMatch match) const {
    return FirstIf(*this,
                   [&](const DirEntry& entry) { return NamesMatch(entry.GetFileName(), name, match); });
}

DirEntry DirEntryArray::FindUnicode(std::u16string_view name) const {
    return FirstIf(*this, [&](const DirEntry& entry) { return entry.GetUnicodeFileName() == name; });
}

DirEntry DirEntryArray::FindByPathName(std::string_view path, NameMatch match) const {
    return FirstIf(*this,
                   [&](const DirEntry& entry) { return NamesMatch(entry.GetFullPathName(), path, match); });
}

}  // namespace Image
