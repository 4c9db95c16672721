#include "model/image/image_additions.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"

namespace Image {

const EditorPrototypes<ImageAdditions> kPrototypes;

FileInfo ImageAdditions::Find(std::string_view file_name, NameMatch match) const {
    return FirstIf(*this,
                   [&](const FileInfo& file) { return NamesMatch(file.GetFileName(), file_name, match); });
}

bool ImageAdditions::HasSectorHeaders() const { return AnyOf(*this, &FileInfo::GetHasSectorHeaders); }

bool ImageAdditions::HasFilesUnder(ProtectionSystemTypes protection) const {
    return AnyOf(*this, [&](const FileInfo& file) { return file.GetCssType() == protection; });
}

}  // namespace Image
