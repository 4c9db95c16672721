/*
 * Gives the writers their common path to the host file and their view of the project. WriteFile
 * picks the folder and name through the virtual methods, then lets the derived Write fill the
 * stream.
 */
#include "vcd/info/svcd_base_writer.h"

#include <cerrno>
#include <fstream>

#include "core/errors/file_error.h"
#include "core/errors/storage_status.h"
#include "model/project/root/zr_editor.h"
#include "model/project/svcd/svcd_editor.h"

namespace {

/// What the system said, if anything, about why the file failed.
std::int32_t FailureCode() { return errno != 0 ? errno : StorageErr::kNotWritable; }

}  // namespace

void SVCDBaseWriter::WriteFile() {
    const std::string path =
        InExtensionFolder() ? volume_.GetExtFilePath(FileName()) : volume_.GetInfoFilePath(FileName());
    // Cleared so that FailureCode does not report an error left by an earlier call.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) FileError::ThrowFileError(FailureCode(), path);
    Write(file);
    // Closing flushes buffered bytes, so a full disk may show only here; hence the second check.
    file.close();
    if (!file) FileError::ThrowFileError(FailureCode(), path);
}

SVCDEditor SVCDBaseWriter::Description() const { return volume_.GetProject().GetSVCD(); }

bool SVCDBaseWriter::IsSuperVideoCD() const {
    return volume_.GetProject().GetProjectType() == eProjectType::SVCD;
}

std::string SVCDBaseWriter::Named(const std::string& stem) const {
    return stem + (IsSuperVideoCD() ? ".SVD" : ".VCD");
}
