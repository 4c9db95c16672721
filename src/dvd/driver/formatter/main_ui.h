#pragma once

#include <map>
#include <string>

#include "dvd/driver/base_ui.h"

class CFeedBackThreadBase;

/// Knows the phases of a build, with the text of each and its share of the whole, and shows them in a
/// feedback display. Without one it does nothing.
class CMainUI final : public CBaseUI {
public:
    void SetFeedback(CFeedBackThreadBase& feedback);

    void SetPhase(BuildPhase phase, const CVolumePlan* plan) override;
    void EndJob() override;
    void ShowFeedback() override;
    void Refresh() override;
    void Progress(double fraction) override;
    void Advance() override;

private:
    void EnterPhase(BuildPhase phase, const CVolumePlan* plan);
    void NotifyOfPhase() const;
    std::uint32_t CountSteps(const CVolumePlan* plan);
    void RestartStep() const;
    void ShowText(BuildPhase phase);

    CFeedBackThreadBase* feedback_ = nullptr;
    BuildPhase phase_ = BuildPhase::NoProject;  ///< Never a stage of planning.

    // In percent.
    std::int32_t step_position_ = 0;
    double overall_ = 0;
    double overall_per_step_ = 0;

    std::uint32_t title_set_steps_ = 0;
    std::map<BuildPhase, std::string> texts_;  ///< As found in the message files.
};
