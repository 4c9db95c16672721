/*
 * Works out how many buttons each page of a menu chain can hold, then copies, disables and moves
 * template items until the pages match. BuildChapterMenus drives one Distribution through its
 * steps in a fixed order, since each step reads what the ones before it left in the shared
 * vectors. The page vectors run in parallel, one element per page, while the envelopes form a
 * single list over the whole chain in button order. The free functions below supply the geometry:
 * the free area of a page, and how many buttons fit in it. Fractions of the menu and units of the
 * layout frame are both in use, so each rectangle has to be compared with others of its own kind.
 */
#include "macros/menus/chapters/chapter_pages.h"

#include <algorithm>

#include "macros/menus/chapters/template_placing.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/button_grid.h"
#include "model/menus/templates/template_editing.h"
#include "model/menus/templates/template_map.h"
#include "model/menus/templates/template_page.h"
#include "model/menus/values/frame_mapper.h"

namespace Deduva {
namespace {

using MenuTemplate::Keyword;

// The border around a page's grid, in gaps: narrower when deciding what fits than when placing.
constexpr double kFitMargin = 0.3;
constexpr double kPlaceMargin = 0.5;

// The page-level items, which the buttons keep clear of.
constexpr Keyword kObstacles[] = {Keyword::Title, Keyword::Next, Keyword::Previous, Keyword::GoUp,
                                  Keyword::Root};
// The two groups of a slot, in the order in which they are copied and disabled.
constexpr Keyword kSlotGroups[] = {Keyword::Chapter, Keyword::Folder};

std::int32_t Slot(std::uint32_t slot) { return static_cast<std::int32_t>(slot); }

double Area(const PiDRect& rect) { return rect.width * rect.height; }

// Fractions to frame units: the point (0.5, 0.5) becomes (320, 240). Place divides by the frame's
// size to go back.
PiDRect ToFrame(const PiDRect& fractions) { return FrameMapper(kChapterLayoutFrame).MapRect(fractions); }

bool IsFixedLayout(const MenuCore::MenuEditor& menu) {
    return menu.GetTemplateLayout() == MenuCore::eTemplateLayout::Fixed;
}

using Page = MenuTemplate::TemplatePage;

void CopySlot(const Page& from, std::uint32_t from_slot, const Page& to, std::uint32_t to_slot) {
    // The qualifier reaches the function that takes menus; here the plain name would find this
    // overload first.
    Deduva::CopySlot(from.Menu(), from_slot, to.Menu(), to_slot);
}

// Both groups are disabled, so it doesn't matter which of them the slot was showing.
void DisableSlot(const Page& page, std::uint32_t slot) {
    for (const Keyword keyword : kSlotGroups) MenuTemplate::DisableItem(page.Menu(), keyword, Slot(slot));
}

// Reads the template itself rather than the counts kept by Distribution. Callers that go on to use
// slots 1 to the count rely on the enabled slots having no gaps.
std::uint32_t CountEnabledSlots(const Page& page, std::uint32_t slots) {
    std::uint32_t count = 0;
    for (std::uint32_t slot = 1; slot <= slots; ++slot)
        if (page.ButtonGroup(slot) != Keyword::None) ++count;
    return count;
}

// The size around the envelopes where they stand, not the largest width and height: one from x 0
// to 10 and one from x 5 to 15 give a width of 15. It serves as one cell size for a whole page.
PiFSize UnionSize(std::span<const PiDRect> envelopes) {
    PiDRect all;
    for (const PiDRect& envelope : envelopes) all.Unite(envelope);
    return all.GetSize();
}

// Every enabled layer of a slot, both of its groups, relative to the point onto which each group's link
// item is moved.
PiDRect SlotExtent(const Page& page, std::uint32_t slot) {
    PiDRect extent;
    for (const Keyword keyword : kSlotGroups) {
        const MenuTemplate::TemplateEntry* entry = page.Entry(keyword, Slot(slot));
        if (entry == nullptr) continue;
        const PiFPoint anchor = MenuTemplate::GetItemAnchor(page.Menu(), keyword, Slot(slot));
        for (const MenuCore::MenuItemEditor& item : entry->items) {
            if (item.GetDisabled()) continue;
            PiDRect bounds = item.GetNormalisedBounds();
            // A layer at x 0.35 whose anchor is at 0.40 gets x -0.05, so with the link item on
            // 0.50 it would start at 0.45.
            bounds.x -= anchor.x;
            bounds.y -= anchor.y;
            extent.Unite(bounds);
        }
    }
    return extent;
}

PiDRect At(PiDRect extent, PiFPoint point) {
    extent.x += point.x;
    extent.y += point.y;
    return extent;
}

// Rectangles that only share an edge don't overlap, and an empty one overlaps nothing, so slots
// may be placed edge to edge.
bool Overlap(const PiDRect& a, const PiDRect& b) {
    return !a.IsEmpty() && !b.IsEmpty() && a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() &&
           b.y < a.Bottom();
}

// An empty rectangle counts as inside, so a slot with no enabled layer can't make a page fail.
// Shared edges are allowed.
bool Inside(const PiDRect& inner, const PiDRect& outer) {
    return inner.IsEmpty() || (inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
                               inner.Bottom() <= outer.Bottom());
}

// Whether the slots, placed with their link items on the points, lie whole inside the title-safe area of the
// picture, clear of one another and of the page's own items.
bool FitsThePage(const Page& page, std::span<const PiFPoint> points, std::span<const PiDRect> extents) {
    // In fractions, as the points and extents must be too.
    const PiDRect area = GetLayoutArea(page.Menu());
    std::vector<PiDRect> taken;
    // Page-level items have index 0. Disabled ones take up no room.
    for (const Keyword keyword : kObstacles) {
        const MenuTemplate::TemplateEntry* entry = page.Entry(keyword, 0);
        if (entry == nullptr) continue;
        for (const MenuCore::MenuItemEditor& item : entry->items)
            if (!item.GetDisabled()) taken.push_back(item.GetNormalisedBounds());
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PiDRect placed = At(extents[i], points[i]);
        if (!Inside(placed, area)) return false;
        if (std::ranges::any_of(taken, [&](const PiDRect& other) { return Overlap(placed, other); }))
            return false;
        // A placed slot becomes an obstacle for those after it, so each pair of slots is compared
        // once.
        taken.push_back(placed);
    }
    return true;
}

// The point that puts the middle of the slot, not its link item, on the cell's centre.
PiFPoint Centred(PiFPoint centre, const PiDRect& extent) {
    if (extent.IsEmpty()) return centre;
    const PiFPoint middle = extent.GetCenter();
    // An extent from -0.05 to 0.15 has its middle at 0.05. For a cell centre of 0.50 the link item
    // goes to 0.45, and the slot then spans 0.40 to 0.60.
    return {centre.x - middle.x, centre.y - middle.y};
}

// The point moved as little as keeps every layer of the slot inside the picture.
PiFPoint KeptInPicture(PiFPoint point, const PiDRect& extent, const PiDRect& picture) {
    if (extent.IsEmpty()) return point;
    const PiDRect placed = At(extent, point);
    // The shift along one axis: a slot from 0.95 to 1.05 in a picture that ends at 1.0 gets -0.05.
    // The start is tested first, so a slot that sticks out on both sides is lined up with the left
    // or top edge.
    const auto inside = [](double start, double end, double first, double last) {
        if (start < first) return first - start;
        return end > last ? last - end : 0.0;
    };
    return {point.x + inside(placed.x, placed.Right(), picture.x, picture.Right()),
            point.y + inside(placed.y, placed.Bottom(), picture.y, picture.Bottom())};
}

/// The chain as one run sees it, and how many buttons each page holds and is to hold.
class Distribution {
public:
    Distribution(const PGCEditor& first, std::uint32_t slots) : first_(first), slots_(slots) {}

    void Collect();
    void ChooseTargets();
    void Redistribute();
    void CutChain();
    void Place();
    void RefreshLinks() const;

private:
    void AddPages();
    bool FillOnePass();
    std::uint32_t TakeFromEarlier(std::size_t i, std::uint32_t need);
    std::uint32_t TakeFromLater(std::size_t i, std::uint32_t need);

    PGCEditor first_;
    // Slots per page, read from the first page and used for the whole chain. Must not be zero,
    // because ChooseTargets divides by it.
    std::uint32_t slots_;
    // Shares its index with free_areas_, current_ and targets_; a page added to one has to be
    // added to the others.
    std::vector<Page> pages_;
    std::vector<PiDRect> free_areas_;
    // In frame units, one per button across the chain. Moves between pages keep the order of the
    // buttons, which is why Place can hand these out page by page.
    std::vector<PiDRect> envelopes_;
    std::vector<std::uint32_t> current_;
    std::vector<std::uint32_t> targets_;
    // Zero until CutChain has run; Place goes no further than this.
    std::size_t kept_pages_ = 0;
    // Set when a page wanted more buttons or the chain got shorter.
    bool changed_ = false;
};

void Distribution::Collect() {
    for (const PGCEditor& pgc : CollectPages(first_)) {
        const Page page(pgc);
        pages_.push_back(page);
        free_areas_.push_back(GetFreeArea(page.Menu()));
        std::vector<std::uint32_t> used;
        for (std::uint32_t slot = 1; slot <= slots_; ++slot) {
            const Keyword group = page.ButtonGroup(slot);
            if (group == Keyword::None) continue;
            // Measured before the loop below moves slots, and from the group that is enabled, so
            // the list follows the order of the buttons.
            envelopes_.push_back(ToFrame(MenuTemplate::GetItemEnvelope(page.Menu(), group, Slot(slot))));
            used.push_back(slot);
        }
        current_.push_back(static_cast<std::uint32_t>(used.size()));
        // Close the gaps, keeping the order.
        const std::uint32_t highest = used.empty() ? 0 : used.back();
        // With slots 1, 3 and 4 in use, 3 is copied to 2, 4 to 3, and 4 is disabled. Going upwards
        // is needed: a source never lies below its destination, so it is read before it is
        // overwritten.
        for (std::uint32_t slot = 1; slot <= highest; ++slot) {
            if (slot > used.size())
                DisableSlot(page, slot);
            else if (used[slot - 1] != slot)
                CopySlot(page, used[slot - 1], page, slot);
        }
    }
}

void Distribution::ChooseTargets() {
    // The last page's layout decides for the whole chain.
    if (!IsFixedLayout(pages_.back().Menu())) {
        targets_ = PartitionButtons(free_areas_, envelopes_, slots_);
        return;
    }
    std::uint32_t total = 0;
    for (const std::uint32_t count : current_) total += count;
    // Fixed places are simply filled up: 14 buttons with 6 slots a page give 6, 6 and 2, while 12
    // give 6 and 6 with no empty page after them.
    targets_.assign(total / slots_, slots_);
    if (total % slots_ != 0) targets_.push_back(total % slots_);
}

void Distribution::Redistribute() {
    if (targets_ == current_) return;
    // Pages that are to end up empty get a target of 0, so that targets_ can be indexed for every
    // page: {6, 2} against three pages becomes {6, 2, 0}.
    if (targets_.size() < current_.size()) targets_.resize(current_.size(), 0);
    AddPages();
    // One pass may not be enough, since a page takes from a single other page each time. From {1,
    // 1, 3} to {5, 0, 0}, the first pass gives {2, 0, 3}, the second {5, 0, 0}, and the third
    // moves nothing and ends the loop.
    while (FillOnePass()) {
    }
}

void Distribution::AddPages() {
    PGCEditor last = GetLastPage(first_);
    while (current_.size() < targets_.size()) {
        current_.push_back(0);
        last = GetOrAddNextPage(last);
        pages_.emplace_back(last);
        // A new page is given the last known area, just as PartitionButtons lets the last area
        // serve the pages after it.
        free_areas_.push_back(free_areas_.back());
    }
}

// Whether a page still wanted buttons and got some.
bool Distribution::FillOnePass() {
    bool moved = false;
    // Totals over the pages before this one. If they hold more than they are to hold, the surplus
    // has to come forward; otherwise the missing buttons lie further on. With {6, 0} and targets
    // {4, 2}, page two sees 6 against 4 and takes two from page one.
    std::uint64_t before_current = 0;
    std::uint64_t before_target = 0;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (targets_[i] > current_[i]) {
            const std::uint32_t need = targets_[i] - current_[i];
            changed_ = true;
            const std::uint32_t taken =
                before_current > before_target ? TakeFromEarlier(i, need) : TakeFromLater(i, need);
            moved = moved || taken > 0;
        }
        // Read after the take, so the next page compares with the counts as they are now.
        before_current += current_[i];
        before_target += targets_[i];
    }
    return moved;
}

std::uint32_t Distribution::TakeFromEarlier(std::size_t i, std::uint32_t need) {
    if (i == 0) return 0;
    // The nearest earlier page that has buttons; going past it would break the order of the
    // buttons.
    std::size_t j = i - 1;
    while (j > 0 && current_[j] == 0) --j;
    const std::uint32_t take = std::min(current_[j], need);
    if (take == 0) return 0;
    // Makes room at the front. It runs from the highest slot down, or a slot would be overwritten
    // before it had been copied.
    for (std::uint32_t slot = current_[i]; slot >= 1; --slot)
        CopySlot(pages_[i], slot, pages_[i], slot + take);
    for (std::uint32_t k = 1; k <= take; ++k) {
        // The last buttons of the earlier page become the first of this one: with 6 there and 2 to
        // take, slots 5 and 6 go to 1 and 2.
        const std::uint32_t from = current_[j] - take + k;
        CopySlot(pages_[j], from, pages_[i], k);
        DisableSlot(pages_[j], from);
    }
    current_[i] += take;
    current_[j] -= take;
    pages_[j].Menu().SetIsCompiled(false);
    pages_[i].Menu().SetIsCompiled(false);
    return take;
}

std::uint32_t Distribution::TakeFromLater(std::size_t i, std::uint32_t need) {
    if (i + 1 >= pages_.size()) return 0;
    // The mirror of TakeFromEarlier: the first buttons of the nearest later page that has some are
    // appended here, so no room has to be made.
    std::size_t k = i + 1;
    while (k + 1 < pages_.size() && current_[k] == 0) ++k;
    const std::uint32_t take = std::min(current_[k], need);
    if (take == 0) return 0;
    for (std::uint32_t slot = 1; slot <= take; ++slot) {
        CopySlot(pages_[k], slot, pages_[i], current_[i] + slot);
        DisableSlot(pages_[k], slot);
    }
    // Moves the rest down to slot 1. With 5 buttons and 2 taken, 3, 4 and 5 go to 1, 2 and 3. Slot
    // 3 is disabled in the first step and filled again in the third, so the steps must run
    // upwards.
    for (std::uint32_t m = 1; m <= current_[k] - take; ++m) {
        CopySlot(pages_[k], take + m, pages_[k], m);
        DisableSlot(pages_[k], take + m);
    }
    current_[i] += take;
    current_[k] -= take;
    pages_[k].Menu().SetIsCompiled(false);
    pages_[i].Menu().SetIsCompiled(false);
    return take;
}

void Distribution::CutChain() {
    // Drops pages with a target of 0 from the end. The first page stays even when it has no
    // buttons.
    std::size_t n = pages_.size();
    while (n > 1 && n <= targets_.size() && targets_[n - 1] == 0) --n;
    const Page& last = pages_[n - 1];
    // The chain ends here because this page no longer offers a way on; the pages after it are not
    // removed by this step.
    MenuTemplate::DisableItem(last.Menu(), Keyword::Next, 0);
    last.Menu().SetIsCompiled(false);
    if (n < pages_.size()) changed_ = true;
    kept_pages_ = n;
}

void Distribution::Place() {
    std::size_t next_envelope = 0;
    for (std::size_t p = 0; p < kept_pages_; ++p) {
        const Page& page = pages_[p];
        if (IsFixedLayout(page.Menu())) continue;
        const std::uint32_t count = CountEnabledSlots(page, slots_);
        if (count == 0) continue;
        // Guards the subspan below, whose behaviour is undefined when it reaches past the end of
        // the list.
        if (next_envelope + count > envelopes_.size())
            throw std::out_of_range("a chapter page has more buttons than were collected");
        // The envelopes of just this page's buttons; their union gives one cell size for the page.
        const PiFSize size = UnionSize(std::span(envelopes_).subspan(next_envelope, count));
        next_envelope += count;
        const std::vector<PiFPoint> cells =
            MenuTemplate::LayoutButtons(free_areas_[p], size, static_cast<int>(count), kPlaceMargin);
        // Each link item on the centre of its cell, where the slots then fit the page; elsewhere, as where a
        // text or picture lies beside its button, the middle of each slot.
        std::vector<PiFPoint> points;
        std::vector<PiDRect> extents;
        for (std::uint32_t slot = 1; slot <= cells.size(); ++slot) {
            const PiFPoint centre = cells[slot - 1];
            points.push_back({centre.x / kChapterLayoutFrame.width, centre.y / kChapterLayoutFrame.height});
            extents.push_back(SlotExtent(page, slot));
        }
        // One answer for the whole page: a single slot that doesn't fit switches every slot to
        // being centred, so neighbours are lined up by the same rule.
        const bool fits = FitsThePage(page, points, extents);
        const PiDRect picture = PictureArea(page.Menu());
        for (std::uint32_t slot = 1; slot <= cells.size(); ++slot) {
            const PiDRect& extent = extents[slot - 1];
            const PiFPoint cell = points[slot - 1];
            // Changes nothing when the page fits, since the layout area lies within the picture.
            // It matters for centred slots, which have not been tested against any edge.
            const PiFPoint point = KeptInPicture(fits ? cell : Centred(cell, extent), extent, picture);
            // Both groups go to the same point, which is the assumption SlotExtent measures under.
            for (const Keyword keyword : kSlotGroups)
                MenuTemplate::MoveItemsTo(point, page.Menu(), keyword, Slot(slot));
        }
    }
}

void Distribution::RefreshLinks() const {
    // Closing gaps within a page does not set the flag; moving buttons between pages or shortening
    // the chain does.
    if (!changed_) return;
    ChainTitlePostCommands(first_, 1, true);
    UpdateIndexButtons(first_);
}

}  // namespace

void BuildChapterMenus(const PGCEditor& page, bool already_first) {
    const PGCEditor first = PageOrFirst(page, already_first);
    const std::uint32_t slots = Page(first).Slots();
    // A template without chapter buttons has nothing to distribute.
    if (slots == 0) return;
    Distribution distribution(first, slots);
    distribution.Collect();
    distribution.ChooseTargets();
    distribution.Redistribute();
    distribution.CutChain();
    distribution.Place();
    distribution.RefreshLinks();
}

PiDRect GetFreeArea(const MenuCore::MenuEditor& menu) {
    std::vector<PiDRect> obstacles;
    for (const Keyword keyword : kObstacles)
        obstacles.push_back(ToFrame(MenuTemplate::GetItemBounds(menu, keyword, 0)));
    return FindLargestFreeRect(ToFrame(GetLayoutArea(menu)), obstacles, 0.0);
}

PiDRect GetLayoutArea(const MenuCore::MenuEditor& menu) {
    const PiDRect picture = PictureArea(menu);
    // A picture that starts at x 0.125 moves the left edge of the area from 0.1 to 0.125; edges
    // already within the picture stay.
    if (picture == kWholeFrame) return kChapterSafeArea;
    PiDRect area = kChapterSafeArea;
    area.ClipTo(picture);
    return area;
}

PiDRect FindLargestFreeRect(const PiDRect& region, std::span<const PiDRect> obstacles, double min_area) {
    // A region smaller than the best found so far can't hold a better part, so its whole branch is
    // skipped.
    if (Area(region) < min_area) return {};
    if (obstacles.empty()) return region;
    const PiDRect& obstacle = obstacles.front();
    const std::span<const PiDRect> rest = obstacles.subspan(1);
    // An obstacle that misses the region is dropped, and the search goes on with the others.
    if (!RectsIntersect(obstacle, region)) return FindLargestFreeRect(region, rest, min_area);

    // Each part spans the whole region the other way.
    std::vector<PiDRect> candidates;
    const auto add_part = [&](bool exists, auto cut) {
        if (!exists) return;
        PiDRect part = region;
        cut(part);
        candidates.push_back(part);
    };
    // A part is made only where the obstacle leaves room on that side. In a 100 x 100 region, an
    // obstacle from x 40 to 60 and y 0 to 20 leaves 4000 on the left, 4000 on the right and 8000
    // below, but nothing above; the part below wins. An obstacle that covers the region leaves no
    // part, and the result is empty.
    add_part(obstacle.x > region.x, [&](PiDRect& part) { part.SetRight(obstacle.x); });
    add_part(obstacle.Right() < region.Right(), [&](PiDRect& part) { part.SetLeft(obstacle.Right()); });
    add_part(obstacle.y > region.y, [&](PiDRect& part) { part.SetBottom(obstacle.y); });
    add_part(obstacle.Bottom() < region.Bottom(), [&](PiDRect& part) { part.SetTop(obstacle.Bottom()); });
    PiDRect best;
    for (const PiDRect& candidate : candidates) {
        const PiDRect found = FindLargestFreeRect(candidate, rest, min_area);
        // Strictly greater, so the earlier part wins a tie. Raising min_area then prunes the parts
        // still to be tried.
        if (Area(found) > min_area) {
            best = found;
            min_area = Area(found);
        }
    }
    return best;
}

bool RectsIntersect(const PiDRect& obstacle, const PiDRect& region) {
    // Counting an obstacle that ends exactly on the left edge costs no space: the part to the
    // right of it is the whole region.
    return obstacle.x < region.Right() && obstacle.y < region.Bottom() && obstacle.Right() >= region.x &&
           obstacle.Bottom() >= region.y;
}

std::vector<std::uint32_t> PartitionButtons(std::span<const PiDRect> areas,
                                            std::span<const PiDRect> envelopes, std::uint32_t max_per_page) {
    std::vector<std::uint32_t> counts;
    if (areas.empty() || envelopes.empty()) return counts;
    std::size_t area = 0;
    std::size_t used = 0;
    while (used < envelopes.size()) {
        // The buttons tried for this page. They are measured together, so a large one among them
        // lowers the count even if it ends up on the next page.
        const std::size_t k =
            std::min<std::size_t>(envelopes.size() - used, std::max<std::uint32_t>(max_per_page, 1));
        // A page that fits none still takes one, so that the split ends.
        const std::uint32_t fit =
            std::max<std::uint32_t>(CountButtonsThatFit(areas[area], envelopes.subspan(used, k)), 1);
        // With 7 envelopes, at most 6 a page, and areas that fit 4 and then 2, the tries are of 6,
        // 3 and 1 buttons and the counts are 4, 2 and 1.
        counts.push_back(fit);
        used += fit;
        if (area + 1 < areas.size()) ++area;
    }
    return counts;
}

std::uint32_t CountButtonsThatFit(const PiDRect& area, std::span<const PiDRect> envelopes) {
    return static_cast<std::uint32_t>(CellsThatFit(area, envelopes).size());
}

// May give fewer cells than envelopes; PartitionButtons takes that number as what the page holds.
// The cell is sized for the union of the envelopes passed in, so the answer depends on how many
// are tried.
std::vector<PiFPoint> CellsThatFit(const PiDRect& area, std::span<const PiDRect> envelopes) {
    if (envelopes.empty()) return {};
    return MenuTemplate::LayoutButtons(area, UnionSize(envelopes), static_cast<int>(envelopes.size()),
                                       kFitMargin);
}

}  // namespace Deduva
