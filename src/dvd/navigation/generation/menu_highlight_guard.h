#pragma once

class ZREditor;

/// Makes each menu that shows buttons start on one of them. The highlighted button is a player register that
/// keeps its number from menu to menu: a menu reached by a key, by a resume or by a link that names no button
/// would otherwise highlight a number that it may not have, and a player then shows no cursor and takes no
/// key. Each such menu's pre-commands end by highlighting its first button when the number is past its last.
void GuardMenuHighlights(const ZREditor& root);
