#pragma once

#include "model/image/name_match.h"
#include "schema/image/image_additions.h"
#include "schema/image/image_script.h"

namespace Image {

/// The files that planning adds to the image, with their protection marks.
class ImageAdditions : public EditorArray<FileInfo> {
public:
    using EditorArray::EditorArray;

    /// Invalid when there is no such file.
    FileInfo Find(std::string_view file_name, NameMatch match) const;

    // Whether that holds for any of the files.
    bool HasSectorHeaders() const;
    bool HasCssType1Files() const { return HasFilesUnder(ProtectionSystemTypes::CssType1); }
    bool HasCssType2Files() const { return HasFilesUnder(ProtectionSystemTypes::CssType2); }
    bool HasCssFiles() const { return HasCssType2Files() || HasCssType1Files(); }

private:
    bool HasFilesUnder(ProtectionSystemTypes protection) const;
};

}  // namespace Image
