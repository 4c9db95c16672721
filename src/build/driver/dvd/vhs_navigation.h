#pragma once

class ZREditor;

/// For a project that is to play like a tape and has a title menu: adds the plain menus and the commands that
/// lead from that menu into the film by themselves.
void AddVHSNavigationMenus(const ZREditor& project);
