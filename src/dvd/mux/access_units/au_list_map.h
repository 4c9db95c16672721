#pragma once

#include <iosfwd>
#include <map>
#include <memory>

#include "dvd/mux/access_units/au_list.h"

class VideoAUList;

inline constexpr TrackKey kNAVTrack{TrackType::NAV, 0};
inline constexpr TrackKey kVideoTrack{TrackType::Video, 0};
inline constexpr TrackKey kDIVXTrack{TrackType::DIVX, 0};

/// The access-unit lists of one VOB, in key order.
class AUListMap {
public:
    /// Returns the list stored under the type of `list` and `track_number`: an earlier one if there is one,
    /// which must be of the same class.
    template <typename List>
    List& Add(std::unique_ptr<List> list, std::uint32_t track_number) {
        const TrackKey key{list->GetType(), track_number};
        auto* stored = dynamic_cast<List*>(lists_.try_emplace(key, std::move(list)).first->second.get());
        if (!stored) ThrowWrongKind();
        return *stored;
    }

    AUList* Find(TrackType type, std::uint32_t number) const;
    VideoAUList* FindVideo() const;

    std::size_t size() const { return lists_.size(); }
    auto begin() const { return lists_.begin(); }
    auto end() const { return lists_.end(); }

private:
    [[noreturn]] static void ThrowWrongKind();

    std::map<TrackKey, std::unique_ptr<AUList>> lists_;
};

// Listings for the plan traces, with times in 90 kHz units.
void DumpAU(std::ostream& out, const AUIterator& au);
void DumpAUList(std::ostream& out, const AUList& list);
void DumpAUListMap(std::ostream& out, const AUListMap& lists);
