/*
 * Reads and writes the place of a header table, chosen by name. Both directions go through
 * Container, whose invalid editor stands for an unknown name and turns a read into nullopt and a
 * write into a no-op.
 */
#include "model/streams/mpeg/mpv_nav_containers_editor.h"

#include "core/editors/editor_prototype.h"
#include "model/streams/session/stream_file_editor.h"

namespace Stream {

const EditorPrototypes<MPVNavContainersEditor> kPrototypes;

// The match is exact, case included: "seq_header" finds nothing.
HeaderContainerEditor MPVNavContainersEditor::Container(std::string_view name) const {
    if (name == kSeqHeader) return GetSeq_Header();
    if (name == kGOPHeader) return GetGOP_Header();
    if (name == kPicHeader) return GetPic_Header();
    return {};
}

auto MPVNavContainersEditor::GetHeaderFileOffset(std::string_view name) const -> std::optional<Location> {
    const HeaderContainerEditor container = Container(name);
    if (!container.IsValid()) return std::nullopt;
    return Location{container.GetEndian(), container.GetFileOffset(), container.GetNumEntries()};
}

// Writes all three fields, so a Location that was only partly filled in also stores its defaults,
// such as endian 1.
void MPVNavContainersEditor::SetHeaderFileOffset(std::string_view name, const Location& location) const {
    const HeaderContainerEditor container = Container(name);
    if (!container.IsValid()) return;
    container.SetEndian(location.endian);
    container.SetFileOffset(location.offset);
    container.SetNumEntries(location.count);
}

StreamFileEditor MPVNavContainersEditor::GetStreamFileEditor() const { return ParentAs<StreamFileEditor>(); }

}  // namespace Stream
