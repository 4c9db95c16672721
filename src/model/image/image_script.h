#pragma once

#include <memory>

#include "model/image/image_source.h"
#include "schema/e_project_type.h"
#include "schema/image/image_script.h"

class ZREditor;

namespace Image {

/// Tells a build what goes into the disc image, where it comes from, where it goes and with which options.
class ImageScript : public ImageScriptEditorBase {
public:
    using ImageScriptEditorBase::ImageScriptEditorBase;

    eProjectType GetProjectType() const;
    void SetProjectType(eProjectType type) const;

    /// Fills the options and the image information from the project's volume information; an invalid project
    /// changes nothing. `planned_size`, in bytes, stands in for an image size that cannot be read.
    ///
    /// The project's DVD-ROM folder, if it has one, is among the sources for as long as the result is kept.
    [[nodiscard]] std::unique_ptr<TemporaryImageFolder> SetupFromProject(const ZREditor& project,
                                                                         std::uint64_t planned_size) const;
};

/// The name of the project's disc: the one that the user gave it, or else the project file's name. Empty for
/// a project that has neither.
std::u16string ProjectVolumeName(const ZREditor& project);

/// Whether the project is set up to carry an editable copy of itself on its disc.
bool IsEggEnabled(const ZREditor& project);

}  // namespace Image
