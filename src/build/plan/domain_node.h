#pragma once

#include <cstdint>
#include <string>

#include "build/plan/video_node.h"

class CVolumePlan;

/// The video manager or a title set: its menus, and the copy management of all its VOBs.
class CDomainNode : public PlanNode<CVolumePlan> {
public:
    using PlanNode::PlanNode;

    CVolumePlan& GetVolumePlan() const { return GetParent(); }

    CVideoNode& GetMenu() { return menu_; }
    const CVideoNode& GetMenu() const { return menu_; }

    bool GetCopyrighted() const { return copyrighted_; }
    void SetCopyrighted(bool copyrighted) { copyrighted_ = copyrighted; }

    bool IsCSSEnabled() const { return css_enabled_; }
    void SetCSSEnabled(bool enabled) { css_enabled_ = enabled; }

    std::uint8_t GetCGMS() const { return cgms_; }
    void SetCGMS(std::uint8_t cgms) { cgms_ = cgms; }

    std::uint8_t GetAPS() const { return aps_; }
    void SetAPS(std::uint8_t aps) { aps_ = aps; }

    /// Every how many pictures the VOBs carry a DIVX record; 0 for none.
    std::uint32_t GetDIVXInterval() const { return divx_interval_; }
    void SetDIVXInterval(std::uint32_t interval) { divx_interval_ = interval; }

protected:
    ~CDomainNode() = default;

private:
    CVideoNode menu_{*this};
    bool copyrighted_ = false;
    bool css_enabled_ = false;
    std::uint8_t cgms_ = 0;
    std::uint8_t aps_ = 0;
    std::uint32_t divx_interval_ = 0;
};

/// The video manager.
class CVMGNode final : public CDomainNode {
public:
    explicit CVMGNode(CVolumePlan& plan) : CDomainNode(plan) {}
};

/// A title set.
class CVTSNode final : public CDomainNode {
public:
    CVTSNode(CVolumePlan& plan, std::string name) : CDomainNode(plan), name_(std::move(name)) {}

    /// That of the project's title set.
    const std::string& GetName() const { return name_; }

    CVideoNode& GetTitle() { return title_; }
    const CVideoNode& GetTitle() const { return title_; }

private:
    std::string name_;
    CVideoNode title_{*this};
};
