#pragma once

#include <cstdint>

#include "dvd/mux/access_units/au_list_map.h"
#include "dvd/mux/packs/pack_list.h"

/// The multiplexer's view of a VOB: each of its streams as access units, and as packs.
class ProgramStream {
public:
    /// From 1 within the VOB set.
    std::uint32_t GetVOBID() const { return vob_id_; }
    void SetVOBID(std::uint32_t id) { vob_id_ = id; }

    AUListMap& GetAULists() { return au_lists_; }
    const AUListMap& GetAULists() const { return au_lists_; }

    PackListMap& GetPackLists() { return pack_lists_; }
    const PackListMap& GetPackLists() const { return pack_lists_; }

protected:
    ~ProgramStream() = default;

private:
    std::uint32_t vob_id_ = 0;
    AUListMap au_lists_;
    PackListMap pack_lists_;
};
