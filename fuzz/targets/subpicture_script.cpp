// The script of a subpicture's display control.

#include "fuzz/harness.h"
#include "sessions/estreams/subpicture/script_assembler.h"

namespace {

constexpr std::size_t kLargestUnit = 0x1'0000;

}  // namespace

void fuzz::Run(Input input) {
    // At the second offset a short script is enough to overrun the unit.
    for (const std::uint16_t table_offset : {4, 65'400}) {
        const auto table = AssembleDisplayControl(AsText(input), table_offset);
        Require(!table || table_offset + table->size() <= kLargestUnit, "the table fits into its unit");
    }
}
