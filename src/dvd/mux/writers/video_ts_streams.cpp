/*
 * Finds the VOB set behind a file name or a domain and opens a stream on it.
 * OpenVIDEO_TSFileStream sends navigation files to their own writer, and works out for a VOB file
 * where it starts within its set. Both ways of opening a VOB set look up the node with
 * GetVideoNodeOfDomain and end in OpenVOBFile.
 */
#include "dvd/mux/writers/video_ts_streams.h"

#include "core/errors/qk_x.h"
#include "core/media/disc_capacity.h"
#include "core/media/dvd_file_names.h"
#include "dvd/mux/writers/dvd_writer_rt_stream.h"
#include "dvd/navigation/info/dvd_nav_writer_rt_stream.h"
#include "dvd/plan/volume_plan.h"

namespace {

ref_ptr<rt_stream> OpenVOBFile(const CVideoNode* video, std::int64_t first_sector, bool sector_headers) {
    // A file name of a title set that the disc lacks ends here, while OpenVOBSStream tests for
    // null itself and returns null.
    if (!video) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    const auto stream = std::make_shared<dvd_writer_rt_stream>(*video, sector_headers);
    if (const std::int32_t status = stream->get_status()) QK_X::ThrowDVDErr(status);
    // The read position is in bytes. The stream's own unit size is used because `sector_headers`
    // can put bytes before each sector.
    const std::int64_t start = first_sector * static_cast<std::int64_t>(stream->unit_size());
    if (const std::int32_t status = stream->set_read_pos(start)) QK_X::ThrowDVDErr(status);
    return stream;
}

}  // namespace

ref_ptr<rt_stream> OpenVIDEO_TSFileStream(const CVolumePlan& plan, std::string_view file_name,
                                          bool sector_headers) {
    if (file_name == kVideoManagerVOB) return OpenVOBSStream(plan, VOBSDomain::VMGMenu, 0, sector_headers);

    const std::optional<TitleSetFileName> name = ParseTitleSetFileName(file_name);
    // A name that does not parse as a title set file also goes to the navigation writer.
    if (!name || name->IsNavigation())
        return std::make_shared<dvd_nav_writer_rt_stream>(plan, file_name, sector_headers);
    if (name->zone != TitleSetFileName::Zone::Video) QK_X::ThrowQKErr(QK_X::kAssertionCode);

    const VOBSDomain domain = name->part == 0 ? VOBSDomain::VTSMenu : VOBSDomain::Title;
    // Title files are numbered from 1, so "VTS_01_3.VOB" starts after two full files. The menu's
    // part 0 would give -1, which is raised to 0.
    const std::int64_t files_before = std::max(name->part - 1, 0);
    return OpenVOBFile(GetVideoNodeOfDomain(plan, domain, name->title_set), files_before * kMaxVOBFileSectors,
                       sector_headers);
}

ref_ptr<rt_stream> OpenVOBSStream(const CVolumePlan& plan, VOBSDomain domain, std::uint32_t title_set,
                                  bool sector_headers) {
    const CVideoNode* video = GetVideoNodeOfDomain(plan, domain, title_set);
    return video ? OpenVOBFile(video, 0, sector_headers) : nullptr;
}

const CVideoNode* GetVideoNodeOfDomain(const CVolumePlan& plan, VOBSDomain domain, std::uint32_t title_set) {
    if (domain == VOBSDomain::VMGMenu) return &plan.GetVMGNode().GetMenu();
    // Title sets count from 1: with three on the disc, 1 to 3 pass, and 0 and 4 give null.
    if (title_set == 0 || title_set > plan.GetVTSCount()) return nullptr;
    const CVTSNode& node = plan.GetLayoutVTSIndex(title_set);
    return domain == VOBSDomain::VTSMenu ? &node.GetMenu() : &node.GetTitle();
}
