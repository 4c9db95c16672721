#pragma once

#include "core/util/tickler.h"
#include "dvd/plan/build_phase.h"

class CVolumePlan;

/// The progress display of a formatter. This one shows nothing. Any report may throw to cancel the build.
class CBaseUI {
public:
    virtual ~CBaseUI() = default;

    /// A phase that advances in steps counts them in the plan, which may be null.
    virtual void SetPhase(BuildPhase, const CVolumePlan*) {}
    virtual void EndJob() {}
    virtual void ShowFeedback() {}
    /// The build is alive.
    virtual void Refresh() {}
    /// The fraction of the current step that is done.
    virtual void Progress(double) {}
    /// One more step of the current phase is done.
    virtual void Advance() {}
};

/// Lets a `Tickler` report to a display, or to nothing when that is null.
class TickleImplBaseUI final : public TickleImplBase {
public:
    explicit TickleImplBaseUI(CBaseUI* ui) : ui_(ui) {}

    void Tickle() override {
        if (ui_) ui_->Refresh();
    }
    void Tickle(double fraction) override {
        if (ui_) ui_->Progress(fraction);
    }
    void Message(const std::u16string&) override {}

private:
    CBaseUI* ui_;
};
