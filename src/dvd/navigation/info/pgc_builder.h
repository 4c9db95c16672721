#pragma once

#include "dvd/mux/time/time_code.h"
#include "model/project/pgc/pgc_editor.h"

class CVolumePlan;
class PGCNode;
struct PGCI;

/// Fills the record of one program chain from the project and from the chain's node in the plan. It takes
/// two passes, as a command may name a title set, which has no number until the files are placed.
class PGCBuilder {
public:
    /// `pgci` is a new record, which must stay where it is until `FinalizePGCI`.
    PGCBuilder(const CVolumePlan& plan, PGCI& pgci, const PGCNode& node);

    /// Gives the record its final size. A program chain that can have no time map loses its time interval in
    /// the project. One that passes a limit of the format is a `pgc_error`.
    void BuildPGCI();

    /// Compiles the commands.
    void FinalizePGCI();

private:
    void CheckLimits() const;
    void ApplyTimeSearchPolicy() const;
    void BuildGeneralInfo();
    void CreateCommandTable();
    void BuildProgramMap();
    void BuildCells();

    const CVolumePlan& plan_;
    PGCI& pgci_;
    const PGCNode& node_;
    const PGCEditor pgc_;
    const VideoType video_type_;
};
