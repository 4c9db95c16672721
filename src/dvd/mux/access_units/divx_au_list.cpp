/*
 * Derives a list of fixed-size records from the pictures of a VOB's video, so the video list must
 * be in the map, with its decoding times computed, before BuildDIVXList runs.
 */
#include "dvd/mux/access_units/divx_au_list.h"

#include "dvd/mux/access_units/au_iterator.h"
#include "dvd/mux/access_units/au_list_map.h"
#include "dvd/mux/access_units/video_au_list.h"

AUList::State DIVXAUList::StateAt(std::uint32_t index) const {
    return {.pts = grid_.TimeAt(units_[index].pts), .dts = grid_.TimeAt(units_[index].dts), .size = kAUSize};
}

void DIVXAUList::AddAU(const DIVXAURecord& record) {
    // Braced initialisers run left to right: the decoding time goes on the grid first, as Unit
    // declares it first.
    units_.push_back({grid_.AddGridPointFill(record.dts), grid_.AddGridPointFill(record.pts)});
    CountAU(kAUSize);
}

void BuildDIVXList(AUListMap& lists, std::uint32_t interval) {
    const VideoAUList* video = lists.FindVideo();
    if (!video || interval == 0) return;

    DIVXAUList& list = lists.Add(std::make_unique<DIVXAUList>(video->GetFieldPeriod()), 0);
    // Ten pictures at an interval of 4 give 10 / 4 + 1 = 3 records, for pictures 0, 4 and 8.
    list.Reserve(video->GetCount() / interval + 1);
    for (AUIterator picture = video->Begin(); !picture.AtEnd(); picture.Next()) {
        if (picture.GetIndex() % interval == 0) list.AddAU({picture.GetPTS(), picture.GetDTS()});
    }
}
