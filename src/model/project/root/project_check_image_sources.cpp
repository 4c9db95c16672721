// The sources from which a project's disc image is made.

#include <optional>
#include <string>

#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"

namespace project_check {
namespace {

// The keys below volInfo of the project's text that the check reads: imageScript/source/folders.
constexpr char kImageScript[] = "imageScript";
constexpr char kImageSource[] = "source";
constexpr char kSources[] = "folders";
constexpr char kIsProjectField[] = "is_authoring_script";

const AVTreeArray* SourcesOf(const AVTree& root) {
    const AVTree* const volume = SubtreeOf(root.Lookup(kVolume));
    const AVTree* const script = volume ? SubtreeOf(volume->Lookup(kImageScript)) : nullptr;
    const AVTree* const source = script ? SubtreeOf(script->Lookup(kImageSource)) : nullptr;
    return source ? ArrayOf(source->Lookup(kSources)) : nullptr;
}

}  // namespace

void RequireImageSources(const AVTree& root) {
    const AVTreeArray* const sources = SourcesOf(root);
    if (!sources) return;
    const std::string owner = "the disc's image";
    RequireNames(*sources, "source", owner);
    // The first source is the project; the image takes those behind its fixed ones for folders of the host.
    for (std::size_t index = 1; index < sources->Size(); ++index) {
        const AVTree* const source = SubtreeOf(sources->At(index));
        const ConstAVTreeRef is_project = source ? source->Lookup(kIsProjectField) : ConstAVTreeRef();
        if (NumberIn(is_project).value_or(0) == 0) continue;
        Refuse("source " + std::to_string(index + 1) + " of " + owner +
               " is the project, which the first of its sources alone is (field " +
               FieldPathOf(*is_project.ExistingNode()) + ")");
    }
}

}  // namespace project_check
