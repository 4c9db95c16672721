#pragma once

class ZREditor;

/// Makes the Root and Chapter keys of a title whose chapter menu has several pages land on the page and the
/// button of the chapter that plays. The keys' commands name one menu, the page of the title's first button,
/// so from a chapter shown on a later page they would land on a button of another chapter. Each such title's
/// keys go on through a menu of commands of its own, which reads the chapter from SPRM 7 and jumps to its
/// button; a chapter without a button of its own lands on that of the chapter before it.
void LeadKeysToTheirChapters(const ZREditor& root);
