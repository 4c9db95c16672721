/*
 * Reads a session file into a tree, goes through its stream files by way of editors on that tree,
 * and gathers the sector of each NAV pack entry in the video streams' maps. Maps of other streams
 * are passed over, so a session without video gives an empty list.
 */
#include "support/mapped_vobus.h"

#include <algorithm>

#include "core/media/stream_id.h"
#include "core/tree/av_tree.h"
#include "core/tree/av_tree_base.h"
#include "core/util/sector.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "schema/stream/entry.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/binary_tree_file.h"

namespace test {

std::vector<std::uint32_t> MappedVOBUs(const std::string& session_file) {
    const AVTreeBasePtr tree = ReadBinaryFile(FileSpec(session_file));
    const Stream::SessionFileEditor session(EditorEmbryo::ForRoot(&tree->AsTree()));
    std::vector<std::uint32_t> sectors;
    // Each VOB of the file has a video stream of its own.
    for (std::uint32_t index = 0; index < session.GetStreamFileCount(); ++index) {
        const Stream::MPEGMapEditor map = session.GetStreamFile(index).GetMPEGMap();
        if (!stream_id::IsVideo(static_cast<std::uint8_t>(map.GetStreamID()))) continue;
        for (const Stream::EntryEditor& entry : map.GetEntryArray()) {
            if (entry.GetEntryType() == Stream::eEntryType::NavPack)
                sectors.push_back(static_cast<std::uint32_t>(entry.GetBytePos() / kSectorSize));
        }
    }
    // Streams are visited by index, which need not follow their place in the files, so the sectors
    // are put in order at the end.
    std::ranges::sort(sectors);
    return sectors;
}

}  // namespace test
