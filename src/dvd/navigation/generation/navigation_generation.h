#pragma once

class ZREditor;

/// Writes into a build's copy of the project what its author left implicit: the menu keys of each title, real
/// jumps for every Jump Anywhere with its end actions, and video for the program chains that have none.
void GenerateNavigation(const ZREditor& root);
