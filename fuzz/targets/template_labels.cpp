// The labels of a template's layers, and the grid that its buttons are laid out in.

#include "core/util/geometry.h"
#include "fuzz/harness.h"
#include "model/menus/templates/button_grid.h"
#include "model/menus/templates/labels.h"

namespace {

// The first bytes give the frame, the button and the count; the rest is one label a line.
constexpr std::size_t kLayoutBytes = 6;
constexpr int kFewestButtons = -8;
constexpr std::uint32_t kLetterBits = (std::uint32_t{1} << 26) - 1;

void LayOut(fuzz::Input bytes) {
    const PiDRect frame{{0, 0}, {bytes[0] * 4.0, bytes[1] * 4.0}};
    const PiFSize button(bytes[2], bytes[3]);
    const int n = bytes[4] + kFewestButtons;
    const double margin = bytes[5] / 255.0 * 0.5;
    const std::vector<PiFPoint> centres = MenuTemplate::LayoutButtons(frame, button, n, margin);
    fuzz::Require(static_cast<int>(centres.size()) <= (n > 0 ? n : 0), "no more centres than buttons");
    for (int columns = 1; columns <= 8; ++columns) {
        int sum = 0;
        for (const int row : MenuTemplate::SplitRows(n, columns)) {
            fuzz::Require(row > 0 && row <= columns, "every row has room");
            sum += row;
        }
        fuzz::Require(sum == 0 || sum == n, "the rows hold every button");
    }
}

}  // namespace

void fuzz::Run(Input input) {
    if (input.size() >= kLayoutBytes) LayOut(input.first(kLayoutBytes));
    std::string_view labels = AsText(input.size() >= kLayoutBytes ? input.subspan(kLayoutBytes) : input);
    while (!labels.empty()) {
        const std::size_t end = labels.find('\n');
        const MenuTemplate::ParsedLabel parsed = MenuTemplate::ParseLabel(labels.substr(0, end));
        Require((parsed.flags.Bits() & ~kLetterBits) == 0, "flags are letters only");
        Require(parsed.keyword != MenuTemplate::Keyword::None || parsed.flags.Empty(),
                "no flags without a keyword");
        labels = end == std::string_view::npos ? std::string_view() : labels.substr(end + 1);
    }
}
