#include <exception>

#include "model/project/filerefs/file_ref.h"
#include "upgrade/steps/raw_nodes.h"
#include "upgrade/steps/upgrade_steps.h"

namespace Deduva::UpgradeSteps {
namespace {

using namespace RawNodes;

constexpr char kSessionFileRef[] = "SessionFileRef";
constexpr char kStreamDescriptions[] = "streamDescriptions";

AVTreeMultiNode* SessionFiles(AVTree& root) {
    const AVTreeRef entries = root.Lookup("sessionFiles");
    return entries.IsTree() ? &entries.AsTree() : nullptr;
}

/// Puts the default resolution options back on every way out.
class ResolveOptionsScope {
public:
    explicit ResolveOptionsScope(FileRef::Options options)
        : saved_(FileRef::SetDefaultResolveOptions(options)) {}
    ~ResolveOptionsScope() { FileRef::SetDefaultResolveOptions(saved_); }
    ResolveOptionsScope(const ResolveOptionsScope&) = delete;
    ResolveOptionsScope& operator=(const ResolveOptionsScope&) = delete;

private:
    FileRef::Options saved_;
};

}  // namespace

void NestSessionFileRefs(AVTree& root) {
    AVTreeMultiNode* const entries = SessionFiles(root);
    if (!entries) return;
    for (AVTreeRef entry_ref : *entries) {
        AVTree& entry = AsTree(entry_ref);
        // An entry without descriptions describes no stream yet; one that holds something else is damaged.
        AVTreeBasePtr descriptions;
        if (const AVTreeRef found = entry.Lookup(kStreamDescriptions)) {
            descriptions = AsTree(found).Clone();
            entry.Delete(kStreamDescriptions);
        } else {
            descriptions = std::make_unique<AVTree>(kStreamDescriptions);
        }
        AVTreeBasePtr reference = entry.Clone();
        reference->Rename(kSessionFileRef);
        entry.Clear();
        entry.Add(std::move(descriptions));
        entry.Add(std::move(reference));
    }
}

void ResolveSessionFileRefs(AVTree& root, const FileSpec& project_file) {
    AVTreeMultiNode* const entries = SessionFiles(root);
    if (!entries) return;
    const ResolveOptionsScope unattended(FileRef::kUnattended);
    for (AVTreeRef entry : *entries) {
        const FileRef reference(&RequiredTree(AsTree(entry), kSessionFileRef));
        try {
            // Resolving rewrites the stored paths from the file found, which is all that is wanted here.
            reference.Resolve(project_file, FileRef::kUnattended);
        } catch (const std::exception&) {
            // A session file that cannot be found keeps what was stored.
        }
    }
}

}  // namespace Deduva::UpgradeSteps
