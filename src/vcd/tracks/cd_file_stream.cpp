/*
 * Picks the stream that serves a disc file by the name of its parent folder alone, and leaves the
 * file name to the formatter or the information file stream.
 */
#include "vcd/tracks/cd_file_stream.h"

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "model/image/dir_entry.h"
#include "vcd/model/csvcd_formatter.h"
#include "vcd/tracks/nav_writer_rt_stream.h"
#include "vcd/tracks/svcd_writer_rt_stream.h"
#include "vcd/volume/folder_names.h"

ref_ptr<rt_stream> OpenCDFileStream(CSVCDFormatter& formatter, const Image::DirEntry& entry,
                                    bool with_sector_headers) {
    if (with_sector_headers) QK_X::Throw(msg::kInternalSoftwareError, "sector headers on a Video CD");
    const std::string folder = entry.GetParentEntry().GetFileName();
    if (folder == vcd_folder::kSuperVideoCDMPEG || folder == vcd_folder::kVideoCDMPEG ||
        folder == vcd_folder::kSegment) {
        // A missing context throws here, whereas an unknown information file below gives null.
        ref_ptr<SVCDTrackPackContext> context = formatter.OpenTrackStream(entry.GetFileName());
        if (!context) QK_X::ThrowQKErr(QK_X::kAssertionCode);
        return std::make_shared<SVCD_writer_rt_stream>(std::move(context));
    }
    if (folder == vcd_folder::kExtension || folder == vcd_folder::kSuperVideoCDInfo ||
        folder == vcd_folder::kVideoCDInfo) {
        auto file =
            std::make_shared<SVCD_nav_writer_rt_stream>(formatter.GetVolumePlan(), entry.GetFileName());
        // The constructor cannot report an unknown name by itself, so the stream is dropped here
        // and the caller gets null instead of a stream without content.
        if (!file->HasFile()) return nullptr;
        return file;
    }
    return nullptr;
}
