#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "dvd/plan/video_node.h"

class CVolumePlan;
class TitleSetLayout;
struct VMGI;
struct VTSI;

/// The video manager or a title set: its menus, its files, and the copy management of all its VOBs.
class CDomainNode : public PlanNode<CVolumePlan> {
public:
    using PlanNode::PlanNode;

    CVolumePlan& GetVolumePlan() const { return GetParent(); }

    CVideoNode& GetMenu() { return menu_; }
    const CVideoNode& GetMenu() const { return menu_; }
    /// Whether the menus have a language unit.
    bool HasMenu() const { return !menu_.GetNavNode().GetLUNodes().empty(); }
    /// Whether the first of those has a program chain.
    bool HasMenuPGCs() const { return menu_.GetNavNode().GetPGCNodeCount() != 0; }

    /// Its record in the plan's `VIDEOTSLayout`. Throws for a title set that has not been added there.
    virtual const TitleSetLayout& GetLayout() const = 0;

    // A title set has these once the layout is placed.

    /// 0 for the video manager. This, and not the position in the plan, is a title set's number on the disc.
    std::uint32_t GetVTSN() const;
    std::string GetIFOFile() const;
    std::string GetBUPFile() const;
    /// Part 0 holds the menus.
    std::string GetVOBFile(std::uint32_t part) const;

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
    explicit CVMGNode(CVolumePlan& plan);
    ~CVMGNode();

    const TitleSetLayout& GetLayout() const override;

    VMGI& GetVMGI() { return *vmgi_; }
    const VMGI& GetVMGI() const { return *vmgi_; }

private:
    std::unique_ptr<VMGI> vmgi_;
};

/// A title set.
class CVTSNode final : public CDomainNode {
public:
    CVTSNode(CVolumePlan& plan, std::string name);
    ~CVTSNode();

    /// That of the project's title set.
    const std::string& GetName() const { return name_; }

    CVideoNode& GetTitle() { return title_; }
    const CVideoNode& GetTitle() const { return title_; }

    const TitleSetLayout& GetLayout() const override;

    VTSI& GetVTSI() { return *vtsi_; }
    const VTSI& GetVTSI() const { return *vtsi_; }

private:
    std::string name_;
    std::unique_ptr<VTSI> vtsi_;
    CVideoNode title_{*this};
};

std::ostream& operator<<(std::ostream& out, const CVMGNode& manager);
std::ostream& operator<<(std::ostream& out, const CVTSNode& title_set);
