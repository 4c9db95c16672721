// The versions by which a project's files are found and its sessions read.

#include <optional>
#include <string>

#include "core/tree/av_tree.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "model/streams/session/session_file_editor.h"
#include "schema/file_reference/e_version.h"

namespace project_check {
namespace {

constexpr char kReferenceVersionField[] = "version";

/// The version that a field gives, as the user would read it in the file: "is of version 0".
std::string VersionOf(const ConstAVTreeRef& version) {
    if (!version.ExistingNode()) return "gives no version";
    if (const std::optional<double> number = NumberIn(version)) return "is of version " + NumberText(*number);
    if (version.GetType() == AVTreeNode::Type::String) return "is of version \"" + version.GetString() + "\"";
    return "holds no number as its version";
}

/// A session that names no file, as a menu's does, is read from the project alone, in the form that this
/// deduva writes: an older version would be converted from a file that it does not have. One that holds no
/// stream yet is begun anew, of today's version.
void CheckVersionOfSessionWithoutFile(const std::string& name, const AVTree& session) {
    const AVTree* const reference = SubtreeOf(session.Lookup(kSessionFile));
    const AVTreeArray* const streams = ArrayOf(session.Lookup(kStreams));
    if ((reference && NamesAPath(*reference)) || !streams || streams->Size() == 0) return;
    const ConstAVTreeRef version = session.Lookup(kSessionVersionField);
    const std::optional<double> number = NumberIn(version);
    constexpr auto kWritten = static_cast<double>(Stream::SessionFileEditor::kCurrentVersion);
    if (number == kWritten) return;
    Refuse("the session " + name + " names no file and " + VersionOf(version) +
           ", where this deduva reads such a session of version " + NumberText(kWritten) + " alone (field " +
           FieldPathOf(session) + "/" + kSessionVersionField + ")");
}

}  // namespace

void RequireResolvableReferences(const AVTree& root, bool upgraded) {
    const AVTree* const reference = FindUnresolvableReference(root, /*unwritten_too=*/!upgraded);
    if (!reference) return;
    const std::string path = StringIn(*reference, kPathField);
    Refuse("the reference to the file \"" + (path.empty() ? StringIn(*reference, kFullPathField) : path) +
           "\" " + VersionOf(reference->Lookup(kReferenceVersionField)) +
           ", where this deduva finds the files of version " +
           std::to_string(static_cast<int>(FileReference::eVersion::RelativePath)) + " alone (field " +
           FieldPathOf(*reference) + "/" + kReferenceVersionField + ")");
}

void RequireSessionVersions(const AVTree& root) {
    ForEachSession(root, [](const ConstAVTreeRef& entry, const AVTree&, const AVTree& session) {
        CheckVersionOfSessionWithoutFile(entry.Name(), session);
    });
}

}  // namespace project_check
