#include "dvd/mux/writers/sector_header.h"

#include "dvd/plan/domain_node.h"

SectorHeader NavigationSectorHeader(const CDomainNode& domain) {
    if (!domain.GetCopyrighted()) return {};
    return {cpr_mai::Copyrighted(domain.GetCGMS() & cpr_mai::kCgmsMask)};
}

SectorHeader PackSectorHeader(const CDomainNode& domain, bool scrambled) {
    SectorHeader header = NavigationSectorHeader(domain);
    if (scrambled) header[0] |= cpr_mai::kScrambled;
    if (domain.GetCopyrighted() && domain.IsCSSEnabled()) {
        header[0] |= cpr_mai::kProtected;
        header[1] = static_cast<std::uint8_t>(domain.GetVTSN());
    }
    return header;
}
