#pragma once

class CVolumePlan;
class Tickler;

/// The last stage of formatting. It builds the information files of a planned volume, and places all the
/// files of VIDEO_TS. A preview runs it on a plan that has cells but no VOBUs.
class Navulator {
public:
    explicit Navulator(CVolumePlan& plan) : plan_(plan) {}

    /// Once for a plan. `edit_on_disc_capable` says that the target can rewrite a disc in place.
    void Run(bool edit_on_disc_capable, const Tickler& tickler);

private:
    CVolumePlan& plan_;
};
