/*
 * Serves a navigation file from memory. The name picks the tables of the video manager or of a
 * title set, which are written out in full when the stream is made; reads then pass through the
 * base class to those bytes. If asked for, and if the disc is encrypted, a second stream that
 * supplies sector headers is put round the first.
 */
#include "dvd/navigation/info/dvd_nav_writer_rt_stream.h"

#include <optional>
#include <sstream>

#include "core/errors/qk_x.h"
#include "core/media/dvd_file_names.h"
#include "core/util/text_bytes.h"
#include "dvd/ifo/information_files.h"
#include "dvd/mux/writers/sector_header.h"
#include "dvd/plan/volume_plan.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "storage/rtstream/sector_rt_stream.h"

namespace {

// Refers to the domain inside the plan, which is needed for the sector header, so it must not
// outlive the plan.
struct NavigationFile {
    const CDomainNode& domain;
    ref_ptr<rt_stream> bytes;
};

ref_ptr<rt_stream> WriteToMemory(const auto& information) {
    std::ostringstream out;
    information.Write(out);
    const std::string_view bytes = out.view();

    // The buffer is made exactly as large as the data, so a single write has to take it all; a
    // shorter one is an internal error.
    auto ring = std::make_shared<ring_rt_stream>(bytes.size());
    if (ring->write(BytesOfText(bytes)).count != bytes.size()) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode);
    }
    return ring;
}

std::optional<NavigationFile> OpenFile(const CVolumePlan& plan, std::string_view name) {
    if (name == kVideoManagerIFO || name == kVideoManagerBUP) {
        // Works on a copy, so the volume flag reaches the file without changing the plan.
        VMGI information = plan.GetVMGNode().GetVMGI();
        information.management.adaptation_id = plan.GetVolumeFlag();
        return NavigationFile{plan.GetVMGNode(), WriteToMemory(information)};
    }

    const std::optional<TitleSetFileName> file = ParseTitleSetFileName(name);
    if (!file || file->zone != TitleSetFileName::Zone::Video || !file->IsNavigation()) return std::nullopt;
    const CVTSNode& title_set = plan.GetLayoutVTSIndex(file->title_set);
    return NavigationFile{title_set, WriteToMemory(title_set.GetVTSI())};
}

}  // namespace

dvd_nav_writer_rt_stream::dvd_nav_writer_rt_stream(const CVolumePlan& plan, std::string_view file_name,
                                                   bool sector_headers) {
    const std::optional<NavigationFile> file = OpenFile(plan, file_name);
    if (!file) return;

    source_ = file->bytes;
    if (sector_headers && plan.IsEncrypted()) {
        source_ = std::make_shared<sector_stripper_rt_stream>(source_, NavigationSectorHeader(file->domain),
                                                              kSectorSize, const_buffer());
    }
    // The base gets a bare pointer while source_ holds the ownership, so this comes after the last
    // change of source_.
    set_inner(source_.get());
}
