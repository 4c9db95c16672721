/*
 * Works out where the arrow keys lead from the positions of the buttons. The layout is cut into
 * rows, each row into columns, and a column that holds several buttons is cut again in the same
 * way, until single buttons or inseparable piles remain. The bands are spans over one vector,
 * which the sorting reorders in place. Links are filled only while they are 0, so those set by
 * hand survive and the order of the linking steps decides which step wins. The other groups then
 * take over the links of the first.
 */
#include "model/streams/highlight/route_buttons.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <span>
#include <vector>

#include "model/streams/highlight/hli_editor.h"

namespace Stream {
namespace {

struct Interval {
    // Comparing doubled centres avoids halving: 10 to 21 gives 31, where a halved integer would
    // lose the fraction.
    std::int64_t TwiceCenter() const { return start + end; }

    std::int64_t start = 0;
    std::int64_t end = 0;
};

struct Button {
    HLIButtonEditor editor;
    std::uint32_t number = 0;
    Interval x;
    Interval y;
};

using Buttons = std::span<Button>;

/// A direction in which the layout is cut into bands: downwards into rows, or to the right into columns.
struct Axis {
    Interval Button::*along;
    Interval Button::*across;
    Arrow forward;
    Arrow backward;
};

constexpr Axis kRows{&Button::y, &Button::x, Arrow::Down, Arrow::Up};
constexpr Axis kColumns{&Button::x, &Button::y, Arrow::Right, Arrow::Left};

void FillLink(const HLIButtonEditor& from, Arrow arrow, std::uint32_t target) {
    if (GetLink(from, arrow) == 0) SetLink(from, arrow, target);
}

void SortByStart(Buttons buttons, Interval Button::*interval) {
    std::ranges::stable_sort(buttons, {}, [=](const Button& button) { return (button.*interval).start; });
}

/// Cuts the leading run of overlapping buttons off `rest`, which is sorted along the axis and not empty.
Buttons TakeBand(Buttons& rest, const Axis& axis) {
    std::int64_t end = (rest.front().*axis.along).end;
    std::size_t size = 1;
    for (; size < rest.size() && (rest[size].*axis.along).start < end; ++size) {
        end = std::max(end, (rest[size].*axis.along).end);
    }
    const Buttons band = rest.first(size);
    rest = rest.subspan(size);
    SortByStart(band, axis.across);
    return band;
}

// `targets` must not be empty, since the result is dereferenced. On a tie the earlier target wins.
void LinkToNearest(Buttons sources, Buttons targets, Arrow arrow, Interval Button::*interval) {
    for (const Button& source : sources) {
        const auto nearest = std::ranges::min_element(targets, {}, [&](const Button& target) {
            return std::abs((source.*interval).TwiceCenter() - (target.*interval).TwiceCenter());
        });
        FillLink(source.editor, arrow, nearest->number);
    }
}

void LinkBands(Buttons before, Buttons after, const Axis& axis) {
    LinkToNearest(before, after, axis.forward, axis.across);
    LinkToNearest(after, before, axis.backward, axis.across);
}

/// Links buttons that overlap both ways, and so cannot be cut any further, from the top down.
void LinkPile(Buttons pile) {
    for (std::size_t i = 1; i < pile.size(); ++i)
        LinkBands(pile.subspan(i - 1, 1), pile.subspan(i, 1), kRows);
}

void LinkButtonRange(Buttons layout, bool wrap);

void LinkRow(Buttons row, std::size_t layout_size, bool wrap) {
    Buttons rest = row;
    const Buttons first = TakeBand(rest, kColumns);
    Buttons column = first;
    while (true) {
        // Here neither cut made the range any smaller, so going on with the same buttons would
        // recurse without end. Any other column is smaller than the layout, which bounds the
        // recursion. It recurses without wrapping, as only the edges of the whole layout wrap.
        if (column.size() == layout_size) {
            LinkPile(column);
        } else {
            LinkButtonRange(column, false);
        }
        if (rest.empty()) break;
        const Buttons next = TakeBand(rest, kColumns);
        LinkBands(column, next, kColumns);
        column = next;
    }
    // `column` is now the last one. A lone button is left out, as it would link to itself and
    // leave nothing for `LinkLoneButtons` to fill.
    if (wrap && row.size() > 1) LinkBands(column, first, kColumns);
}

/// A button that is alone in its row has no neighbour beside it, so left and right go on in reading order.
void LinkLoneButtons(Buttons above, Buttons below) {
    if (above.size() == 1) FillLink(above.front().editor, Arrow::Right, below.front().number);
    if (below.size() == 1) FillLink(below.front().editor, Arrow::Left, above.back().number);
}

void LinkButtonRange(Buttons layout, bool wrap) {
    SortByStart(layout, kRows.along);
    Buttons rest = layout;
    const Buttons first = TakeBand(rest, kRows);
    Buttons row = first;
    while (true) {
        // Links inside the row come first, so a button stacked above another in its column leads
        // down to that one and not to the next row.
        LinkRow(row, layout.size(), wrap);
        if (rest.empty()) break;
        const Buttons next = TakeBand(rest, kRows);
        LinkBands(row, next, kRows);
        if (wrap) LinkLoneButtons(row, next);
        row = next;
    }
    if (wrap) LinkBands(row, first, kRows);
}

std::vector<Button> ReadButtons(const HLIButtonArray& group) {
    std::vector<Button> buttons;
    for (std::uint32_t index = 0; index < group.Size(); ++index) {
        const HLIButtonEditor button = group[index];
        buttons.push_back({button,
                           index + 1,
                           {button.GetLeftPos(), button.GetRightPos()},
                           {button.GetTopPos(), button.GetBottomPos()}});
    }
    return buttons;
}

// With two buttons every open link leads to the other one, whatever their positions.
void LinkPair(const HLIEditor& highlight) {
    for (const auto& [button, other] : {std::pair(1U, 2U), std::pair(2U, 1U)}) {
        for (const Arrow arrow : kArrows) {
            const std::uint32_t link = highlight.GetButtonLink(button, arrow);
            highlight.SetButtonLink(button, arrow, link != 0 ? link : other);
        }
    }
}

void ShareLinks(const HLIButtonArray& from, const HLIButtonArray& to) {
    // The groups may differ in length; only buttons that both have are matched, by index.
    for (std::uint32_t index = 0; index < std::min(from.Size(), to.Size()); ++index) {
        for (const Arrow arrow : kArrows) FillLink(to[index], arrow, GetLink(from[index], arrow));
    }
}

// Atomic, so that one thread may change the router while another reads it.
std::atomic<ButtonRouter> current_router = RouteButtons;

}  // namespace

void RouteButtons(const HLIEditor& highlight, bool wrap, std::uint16_t /*width*/, std::uint16_t /*height*/) {
    const std::uint32_t count = highlight.GetButtonCount();
    if (count < 2) return;
    if (count == 2) return LinkPair(highlight);

    const HLIButtonArray first_group = highlight.FindHLIButton1Array();
    // The count is stored apart from the array, which can still be empty; `TakeBand` needs at
    // least one button.
    if (first_group.Empty()) return;

    std::vector<Button> buttons = ReadButtons(first_group);
    LinkButtonRange(buttons, wrap);
    for (std::uint32_t group = 2; group <= highlight.GroupsInUse(); ++group) {
        ShareLinks(first_group, highlight.GetButtonArray(group));
    }
}

}  // namespace Stream

void Deduva::SetRouteButtonsFunctionPtr(Stream::ButtonRouter router) {
    // Null is replaced here, so the getter never returns it.
    Stream::current_router = router ? router : Stream::RouteButtons;
}

Stream::ButtonRouter Deduva::GetRouteButtonsFunctionPtr() { return Stream::current_router; }
