#pragma once

#include <cstdint>
#include <string>

#include "model/streams/highlight/hli_editor.h"

namespace MenuCore {
class HLILayerEditor;
class MenuEditor;
class MenuItemEditor;
}  // namespace MenuCore

// A button names its neighbours by item name; the highlight information wants their button numbers. None of
// these throws: a name that leads nowhere is 0, which leaves that arrow key to automatic routing.
namespace Deduva {

/// The name of the item that the arrow key leads to from the item of this highlight layer.
std::string GetNeighbourName(const MenuCore::HLILayerEditor& layer, Stream::Arrow arrow);

/// The stored button number of the named item; 0 for "auto", for a name no item has, and for any failure.
std::uint32_t GetItemButtonNumber(const MenuCore::MenuEditor& menu, const std::string& item_name);

std::uint32_t GetLeftButtonNumber(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item);
std::uint32_t GetRightButtonNumber(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item);
std::uint32_t GetUpButtonNumber(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item);
std::uint32_t GetDownButtonNumber(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item);

// The same for the item at `index` of the menu's items; 0 for an index past them.
std::uint32_t GetLeftButtonNumber(const MenuCore::MenuEditor& menu, std::uint32_t index);
std::uint32_t GetRightButtonNumber(const MenuCore::MenuEditor& menu, std::uint32_t index);
std::uint32_t GetUpButtonNumber(const MenuCore::MenuEditor& menu, std::uint32_t index);
std::uint32_t GetDownButtonNumber(const MenuCore::MenuEditor& menu, std::uint32_t index);

}  // namespace Deduva
