#pragma once

class ZREditor;

/// Makes the Return key of a menu land on the button of the menu above that leads back to it. A go-up link
/// names a program chain only, and the highlighted button keeps the number that it had on the menu below, so
/// the menu above would show the button of another title, or none. Each menu whose go-up link leads to a
/// menu with such a button goes up through a program chain of its own that jumps there on that button.
void LandGoUpsOnTheirButtons(const ZREditor& root);
