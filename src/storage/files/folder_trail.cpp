/*
 * Searches from the innermost folder outwards, ending at the first match.
 */
#include "storage/files/folder_trail.h"

#include "storage/files/file_spec.h"

bool FolderTrail::Passes(const FileSpec& other) const {
    return folder.IsSameFileAs(other) || (above && above->Passes(other));
}
