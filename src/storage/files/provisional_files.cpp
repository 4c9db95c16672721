#include "storage/files/provisional_files.h"

#include "core/errors/qk_x.h"

ProvisionalFiles::~ProvisionalFiles() {
    for (const FileSpec& file : files_) {
        try {
            if (file.Exists()) file.IsDirectory() ? file.DeleteFolderAndContents() : file.Delete();
        } catch (const QK_X&) {
            // The failure to report is the one that ended the operation.
        }
    }
}

void ProvisionalFiles::AddIfMissing(const FileSpec& file) {
    if (file.Valid() && !file.Exists()) Add(file);
}
