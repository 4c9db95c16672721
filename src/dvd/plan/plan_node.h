#pragma once

#include <cstdint>

/// A node of the volume plan. It is made inside its parent and never moves, so any code may keep its address
/// and climb from it to the root.
template <typename Parent>
class PlanNode {
public:
    explicit PlanNode(Parent& parent) : parent_(parent) {}
    PlanNode(const PlanNode&) = delete;
    PlanNode& operator=(const PlanNode&) = delete;

    Parent& GetParent() const { return parent_; }

protected:
    ~PlanNode() = default;

private:
    Parent& parent_;
};

/// Adds up one of the counts of `nodes`.
template <typename Nodes, typename Node>
std::uint32_t SumOver(const Nodes& nodes, std::uint32_t (Node::*count)() const) {
    std::uint32_t sum = 0;
    for (const Node& node : nodes) sum += (node.*count)();
    return sum;
}
