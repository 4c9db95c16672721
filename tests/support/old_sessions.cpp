/*
 * Fills the tokens of a session template with values from an imported session. Each of two streams
 * supplies a size, a duration and a map. The map is cloned, cut down to listed fields and written
 * as text, so the pruning leaves the import's own tree alone.
 */
#include "support/old_sessions.h"

#include <set>

#include "core/tree/av_tree.h"
#include "core/util/string_printf.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "support/trees.h"

namespace test {
namespace {

/// A stream's map, in the fields that version 5 knew.
std::string OldMapOf(const Stream::StreamFileEditor& stream) {
    static const std::set<std::string> kMapFields = {
        "EntryPoints", "EPTM", "HeaderData", "MPEGStreamType", "StreamID", "SubstreamID", "VOBID"};
    static const std::set<std::string> kEntryFields = {"BytePos",
                                                       "CellID",
                                                       "Duration",
                                                       "EntryType",
                                                       "FirstAccessUnitPtr",
                                                       "GOPEnd",
                                                       "GOPHeaderOffset",
                                                       "HeaderData",
                                                       "PictureStart",
                                                       "PTS",
                                                       "PTSPictureNumber",
                                                       "SequenceHeaderOffset",
                                                       "SPTM",
                                                       "TimeCode",
                                                       "VideoDuration",
                                                       "VOBU_EA"};
    const auto prune = [](AVTree& node, const std::set<std::string>& kept) {
        // Runs from the last child to the first, so that a deletion moves only children already
        // seen; with three children it visits 2, 1 and 0, and with none it does nothing.
        for (std::size_t index = node.Size(); index-- > 0;) {
            const std::string name = node.At(index).Name();
            if (!kept.contains(name)) node.Delete(name);
        }
    };
    AVTreeBasePtr copy = stream.GetMPEGMap().Tree()->Clone();
    AVTree& map = copy->AsTree();
    prune(map, kMapFields);
    // EntryPoints has to be in kMapFields, or the first pruning would remove it before its entries
    // are reached.
    if (const AVTreeRef entries = map.Lookup("EntryPoints"); entries.IsArray()) {
        for (AVTreeRef entry : entries.AsArray()) prune(entry.AsTree(), kEntryFields);
    }
    const std::string text = TextOf(map);
    return text.substr(text.find('{'));  // without the node's own name
}

/// A double as the text form writes it, with its point.
std::string DoubleText(double value) {
    // Seventeen digits bring back the same double when read. A whole number prints without a
    // point, so 2 becomes 2.0, while 1e+20 stays as it is.
    std::string text = StringPrintf("%.17g", value);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

void ReplaceAll(std::string& text, const std::string& token, const std::string& value) {
    // The search goes on after the inserted value, so a value that contains the token is not
    // expanded again. The token must not be empty: it would match everywhere and the loop would
    // not end.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

std::string OldSessionOf(std::string text, const Stream::SessionFileEditor& imported) {
    const auto fill = [&](const char* kind, std::uint32_t id) {
        const Stream::StreamFileEditor stream = imported.GetStreamByID(id);
        const Stream::StreamInfoEditor info = stream.GetStreamInfoEditor();
        const std::string prefix = std::string("@") + kind;
        ReplaceAll(text, prefix + "_SIZE@", std::to_string(info.GetSize()));
        ReplaceAll(text, prefix + "_DURATION@", DoubleText(info.GetDuration()));
        ReplaceAll(text, prefix + "_MAP@", OldMapOf(stream));
        // This token has no kind in its name, so the call for VIDEO fills it from stream 2 and the
        // call for AUDIO finds none left.
        ReplaceAll(text, "@FILE_SIZE@", std::to_string(stream.GetSystemStreamParts().Front().GetTo()));
    };
    fill("VIDEO", 2);
    fill("AUDIO", 3);
    return text;
}

}  // namespace test
