#pragma once

#include <cstdint>
#include <string>

class PGCEditor;
class ZREditor;

/// For a project that is to play like a tape and has a title menu whose buttons lead to a title: makes the
/// title menu the first thing played, adds two black menus and a blue one, and the commands that lead from
/// the title menu into the film by themselves the first time, and to the blue menu, which waits, after the
/// film. General parameter 6 remembers that the film has started. A project without such a title menu, or
/// whose buttons lead to no title, is left as it is.
void AddVHSNavigationMenus(const ZREditor& project);

/// Makes a compiled full-screen menu of one colour, black or blue, from a bitmap of that name in the
/// project's menus folder; with a still time below 255 it holds for that many seconds. False, and nothing
/// made, in a project that is no DVD-Video project or when the bitmap gives no still.
bool CreateColourMenu(const ZREditor& project, bool blue, std::uint8_t still_time,
                      const std::string& file_name, PGCEditor& menu);
