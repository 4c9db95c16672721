#pragma once

#include <string>

#include "dvd/driver/base_ui.h"

class CVideoNode;

/// The second stage of formatting. It takes every domain of a loaded plan through the planners: the video
/// manager's menus, then each title set's menus and titles.
class DVDVolumePlanner {
public:
    /// `feedback` may be null.
    DVDVolumePlanner(CVolumePlan& plan, CBaseUI* feedback)
        : plan_(plan), feedback_(feedback), progress_(feedback) {}

    /// Plans blocks, VOBs and cells, for which it reads no media. `host_folder` is where a disc that is being
    /// edited in place is mounted; its unchanged titles are preserved.
    void PlanBlocks(const std::string& host_folder = {});

    /// Plans access units, VOBUs and packs, after `PlanBlocks`. Throws at the first VOB set that is too large
    /// for its files.
    void PlanVolume(bool multiplex = true);

private:
    void PlanDomainBlocks(CVideoNode& domain);
    void PlanDomainStreams(CVideoNode& domain, bool multiplex);
    void Announce(BuildPhase phase) const;

    CVolumePlan& plan_;
    CBaseUI* feedback_;
    TickleImplBaseUI progress_;
};
