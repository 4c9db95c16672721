#pragma once

#include "dvd/plan/es_plan.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/root/zr_editor.h"
#include "support/edited_tree.h"
#include "support/errors.h"
#include "support/media.h"

namespace test {

/// A title domain whose VOBs are put together by hand from imported media.
class MediaVolume {
public:
    struct Source {
        std::string session;
        std::uint32_t stream_id = 0;
        Stream::eStreamClassType format = Stream::eStreamClassUnknown;
        std::string path;
    };

    MediaVolume();

    /// Imports a file with these contents, and answers its first stream of `family`.
    Source Import(const std::string& name, const Bytes& contents, Stream::eStreamClassType family);

    CVOBSNode& VOBS() { return title_.GetVOBS(); }
    DomainInfo& Info() { return title_.GetInfo(); }

    CVNode& AddVOB(const std::vector<Ticks>& cell_durations);
    /// To the track of the source's family in `vob`, after the segments that it has.
    static CESTrack& Append(CVNode& vob, const Source& source, Ticks duration, Ticks in_point = 0);

    /// All that comes before multiplexing.
    void ListAccessUnits();

private:
    TempDir folder_;
    EditedTree<ZREditor> project_;
    std::unique_ptr<CVolumePlan> plan_;
    CVideoNode& title_;
};

}  // namespace test
