/*
 * Drives a two-bar display from the phases of a build. SetPhase places the overall bar at the
 * phase's start and works out how much one step is worth; Advance then adds that amount, while
 * Progress moves the step bar. The phases must come in their order, since Planning leaves behind
 * the step count that the two navigation phases use. Until SetFeedback has been called, every
 * public call returns without effect.
 */
#include "dvd/driver/formatter/main_ui.h"

#include <algorithm>

#include "dvd/driver/formatter/image_feedback.h"
#include "dvd/plan/volume_plan.h"
#include "feedback/error_message_finder.h"

namespace {

using enum BuildPhase;

constexpr std::int32_t kFullBar = 100;

/// A phase's place on the bar of the whole build, in percent. Its steps divide `length` among them.
struct PhaseShare {
    BuildPhase phase;
    double start;
    double length = 0;
};

constexpr PhaseShare kShares[] = {
    {Ready, 0},
    {ReadingScript, 0},
    {Initializing, 25},
    {VerifyingScript, 30},
    {AnalysingScript, 35},
    {Planning, 40, 5},
    {BuildingNavigation, 45, 5},
    {VerifyingNavigation, 50, 5},
    {WritingData, 55, 45},
    {Completed, 100},
};

std::uint32_t CountDomains(const CVolumePlan& plan) {
    std::uint32_t domains = plan.IsVMGMenuEmpty() ? 0 : 1;
    for (const CVTSNode& title_set : plan.GetVTSNodes()) domains += title_set.HasMenu() ? 2 : 1;
    return domains;
}

}  // namespace

void CMainUI::SetFeedback(CFeedBackThreadBase& feedback) {
    feedback_ = &feedback;
    feedback_->SetOverallRange(0, kFullBar);
}

void CMainUI::SetPhase(BuildPhase phase, const CVolumePlan* plan) {
    if (!feedback_) return;
    // A stage of planning restarts the step bar but leaves phase_ and the overall bar alone, so
    // Advance goes on counting in the phase around it.
    if (IsPlanningStage(phase)) {
        RestartStep();
    } else if (phase < Failed) {
        EnterPhase(phase, plan);
    }
    ShowText(phase);
    feedback_->Update();
}

void CMainUI::EnterPhase(BuildPhase phase, const CVolumePlan* plan) {
    // Must come first: CountSteps and NotifyOfPhase both read phase_.
    phase_ = phase;
    overall_per_step_ = 0;
    if (const auto share = std::ranges::find(kShares, phase, &PhaseShare::phase);
        share != std::end(kShares)) {
        overall_ = share->start;
        // The lower bound of one avoids a division by zero for phases without steps or without a
        // plan.
        overall_per_step_ = share->length / std::max(CountSteps(plan), 1u);
    }

    NotifyOfPhase();
    feedback_->SetOverallPosition(static_cast<std::int32_t>(overall_));
    const bool keeps_step_range = phase >= ReadingScript && phase <= VerifyingScript;
    keeps_step_range ? feedback_->RefreshStepRange() : RestartStep();
}

void CMainUI::NotifyOfPhase() const {
    if (phase_ == NoProject) feedback_->SetOverallRange(0, kFullBar);
    if (phase_ == Completed) feedback_->EndJob();
    if (phase_ == NoProject || phase_ == Ready || phase_ == Completed) feedback_->SetIdle();
    if (phase_ == ReadingScript) {
        feedback_->BeginJob();
        feedback_->ShowFeedback();
        feedback_->ClearFeedback();
    }
}

std::uint32_t CMainUI::CountSteps(const CVolumePlan* plan) {
    switch (phase_) {
        case Planning:
            // Kept in a member because the navigation phases take their count from here and not
            // from the plan they are given.
            title_set_steps_ = plan ? plan->GetVTSCount() + 1 : 0;
            return plan ? CountDomains(*plan) : 0;
        case BuildingNavigation:
        case VerifyingNavigation: return title_set_steps_;
        case WritingData: return plan ? plan->CountPacksForProgress() : 0;
        default: return 0;
    }
}

void CMainUI::RestartStep() const {
    feedback_->SetStepRange(0, kFullBar);
    feedback_->SetStepPosition(0);
}

void CMainUI::ShowText(BuildPhase phase) {
    const std::optional<DidedMessage> message = GetPhaseMessage(phase);
    if (!message) return;

    std::string& text = texts_[phase];
    // Looked up once for each phase; an empty result is looked up again the next time.
    if (text.empty()) text = CErrorMessageFinder().GetErrMsgHL(message->code, message->text);
    if (!IsPlanningStage(phase)) feedback_->SetOverallMessage(text);
    feedback_->SetStepMessage(text);
}

void CMainUI::Progress(double fraction) {
    if (!feedback_) return;
    // A fraction outside 0 to 1 leaves the last position standing, and the calls below still run.
    if (fraction >= 0 && fraction <= 1) step_position_ = static_cast<std::int32_t>(fraction * kFullBar);

    const bool has_steps = phase_ >= Planning && phase_ <= WritingData;
    // Each report of the writer stands for a pack.
    if (phase_ == WritingData) Advance();
    if (has_steps) feedback_->SetStepPosition(step_position_);
    if (has_steps || phase_ == ReadingScript || phase_ == Initializing) feedback_->Update();
}

void CMainUI::Advance() {
    if (!feedback_) return;
    overall_ += overall_per_step_;
    feedback_->SetOverallPosition(static_cast<std::int32_t>(overall_));
}

void CMainUI::Refresh() {
    if (feedback_) feedback_->Update();
}

void CMainUI::EndJob() {
    if (feedback_) feedback_->EndJob();
}

void CMainUI::ShowFeedback() {
    if (feedback_) feedback_->ShowFeedback();
}
