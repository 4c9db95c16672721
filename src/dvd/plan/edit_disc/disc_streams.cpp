/*
 * Tells where a stream's files lie and what its MPEG map offers. The folder test resolves the path
 * of one part after another and stops at the first that lies elsewhere, while the map test judges
 * the whole map by its first entry.
 */
#include "dvd/plan/edit_disc/disc_streams.h"

#include <algorithm>

#include "core/errors/edit_disc_errors.h"
#include "core/util/path_strings.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "sessions/estreams/dvd_stream.h"

bool IsStreamOnDisc(const DVDStream& stream, const std::string& disc_root) {
    if (disc_root.empty()) return false;
    try {
        const std::uint32_t parts = stream.Base().GetStreamFile().GetSystemStreamPartCount();
        for (std::uint32_t n = 1; n <= parts; ++n) {
            // The backslash at the end of the root keeps D:\DISC from matching files in D:\DISC2.
            // The comparison is case-sensitive.
            if (!GetStreamPartPath(stream, n).starts_with(AddTrailingBackslash(disc_root))) return false;
        }
        return parts > 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::string GetStreamPartPath(const DVDStream& stream, std::uint32_t n) {
    const Stream::StreamFileEditor file = stream.Base().GetStreamFile();
    if (!file.HasSystemStreamParts()) throw EditDisc::errInconsistantDisc();
    if (n > file.GetSystemStreamPartCount()) return {};

    // Parts count from 1 for callers and from 0 in the array: part 3 is read at index 2. Part 0 is
    // raised to 1 first, since 0 - 1 would wrap around in unsigned arithmetic.
    const FileRef part = file.GetSystemStreamParts().Get(std::max(n, 1u) - 1).GetFile();
    return part.Resolve(stream.GetSessionFileSpec()).FullPath();
}

bool IsVOBWithNavigationMap(const DVDStream& stream) {
    const Stream::EntryArray entries = stream.Base().GetStreamFile().GetMPEGMap().GetEntryArray();
    if (entries.Empty()) return false;

    const Stream::EntryEditor first = entries.Get(0);
    return first.GetEntryType() == Stream::eEntryType::NavPack && HasVOBUTimes(first);
}

bool HasVOBUTimes(const Stream::EntryEditor& entry) {
    constexpr std::uint32_t kUnknown = Stream::MPEGMapEditor::kUnknown;
    return entry.GetVOBU_S_PTM() != kUnknown && entry.GetVOBU_E_PTM() != kUnknown &&
           entry.GetVOBU_SE_PTM() != kUnknown;
}
