#pragma once

#include <cstddef>
#include <cstdint>

class CBlockNode;
class CVNode;
class CVOBSNode;
class CVolumePlan;

/// Walks every VOB of a plan: those of the video manager's menus, then each title set's menus and titles.
///
///     for (VolumeVNodeIterator it(plan); !it.IsDone(); ++it) Use(*it.IsValid());
class VolumeVNodeIterator {
public:
    /// Numbered as a player numbers its domains.
    enum class Domain : std::uint32_t { VMGMenu = 2, VTSMenu, Title };

    explicit VolumeVNodeIterator(CVolumePlan& plan);

    /// The VOB that the iterator stands on, or null at an empty place.
    CVNode* IsValid() const;
    /// Whether the walk has passed the last title set.
    bool IsDone() const { return wrap_count_ != 0; }

    /// Moves to the next VOB, or until the walk is done.
    VolumeVNodeIterator& operator++();
    /// Moves one place on, and returns what is there.
    CVNode* Next();
    /// Moves to the next domain that has a block, keeping the block and VOB indexes.
    void NextDomain();

    /// Gives this domain, and each after it, the stream attributes of its VOB at the iterator's indexes, for
    /// a plan whose streams are not read in full. `lenient` accepts any audio sampling rate.
    void ApplyStreamAttributes(bool lenient) const;

    CVOBSNode& GetVOBS() const { return GetVOBS(*plan_, domain_, title_set_); }
    CBlockNode& GetBlock() const;

    /// Title sets count from 1.
    static CVOBSNode& GetVOBS(CVolumePlan& plan, Domain domain, std::uint32_t title_set);

private:
    std::size_t CountVNodesInBlock() const;

    CVolumePlan* plan_;
    Domain domain_ = Domain::VMGMenu;
    std::uint32_t title_set_ = 0;
    std::size_t block_ = 0;
    std::size_t vob_ = 0;
    std::uint32_t wrap_count_ = 0;
};
