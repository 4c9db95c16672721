#pragma once

#include <cstdint>
#include <string>

#include "model/project/dvdstructures/search_pointers.h"

class ZREditor;

// The order of search pointers, and so the numbers of program chains on the disc.
//
// Menus: entry program chains first, by menu type; the program chains of a parental group stay together.
// Titles: by title number, and within a title the entry program chain, then its parental group, then the
// other groups by name. Among equals the present order stays, and a new search pointer goes first.

SRPEditor InsertMenuSRPSorted(const MenuSRPArray& array, MenuIDs menu, const std::string& pgc_name,
                              const PGCArray& pgcs);
SRPEditor InsertTitleSRPSorted(const TitleSRPArray& array, const std::string& pgc_name, const ZREditor& root);

// These move one search pointer, whose program chain has changed, to its place, and return its new index.
std::uint32_t ResortMenuSRP(const MenuSRPArray& array, const SRPEditor& srp, const PGCArray& pgcs);
std::uint32_t ResortTitleSRP(const TitleSRPArray& array, const SRPEditor& srp, const ZREditor& root);

void SortMenuSRPs(const MenuSRPArray& array, const PGCArray& pgcs);
void SortTitleSRPs(const TitleSRPArray& array, const ZREditor& root);
