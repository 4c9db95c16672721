/*
 * Builds the text table of the video manager, one unit for each of its text data editors. FillUnit
 * writes item pointers and text bytes in a single walk over the items, working out addresses from
 * the counts so far. Too many titles or too large a unit ends the build with an exception.
 */
#include "dvd/navigation/info/text_data_builder.h"

#include "core/errors/ifo_messages.h"
#include "core/errors/qk_x.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "schema/deduva/text_data.h"
#include "schema/deduva/text_data_srp.h"

namespace {

constexpr std::uint32_t kTitleItemCode = 2;
constexpr char kEndOfText = '\t';
constexpr std::uint32_t kMaxUnitSize = 65'536;

void FillUnit(TXTDT_LU& unit, const TextDataEditor& texts) {
    const auto items = texts.GetSRPArray();
    // Texts follow all the item pointers, so the first address depends on the full number of
    // items.
    const std::uint32_t first_text_address = TXTDTI::kSize + IT_TXTDT_SRP::kSize * items.Size();
    auto& title_addresses = unit.header.title_items_addresses;
    std::size_t title_count = 0;

    unit.header.volume_items_address = TextUnitHeader::kSize;
    for (const TextDataSRPEditor& source : items) {
        if (source.GetIDCD() == kTitleItemCode) {
            if (title_count == title_addresses.size()) QK_X::Throw(msg::kTooManyTitleTexts);
            // Must run before the item is appended: if two items precede the title, its address is
            // the header plus two pointers.
            title_addresses[title_count++] = TextUnitHeader::kSize + IT_TXTDT_SRP::kSize * unit.items.size();
        }
        IT_TXTDT_SRP& item = unit.items.emplace_back();
        item.code = source.GetIDCD();
        // An item without text keeps its initial text address and adds no end mark.
        if (source.GetByteText().empty()) continue;

        item.text_address = first_text_address + unit.text.size();
        // The end mark counts too: after a text of 5 bytes the next one starts 6 bytes later.
        for (const unsigned char byte : source.GetByteText() + kEndOfText) unit.text.emplace_back(byte);
    }
    if (unit.EndOffset() > kMaxUnitSize) QK_X::Throw(msg::kTextUnitTooLarge);
}

}  // namespace

TXTDT_MG BuildTextData(const VMGEditor& manager) {
    TXTDT_MG table;
    // A short ID stays padded with spaces, and a long one is cut to the field.
    table.header.id.characters.fill(' ');
    manager.GetID().copy(table.header.id.characters.data(), table.header.id.characters.size());

    for (const TextDataEditor& texts : manager.GetTextDataArray()) {
        auto [pointer, unit] = table.Append();
        pointer.language_code = texts.GetTXTDT_LCD();
        pointer.character_set = texts.GetCHRS();
        FillUnit(unit, texts);
    }
    return table;
}
