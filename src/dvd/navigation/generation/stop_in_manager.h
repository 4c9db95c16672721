#pragma once

class ZREditor;

/// Makes a title that stops the disc stop in the video manager, where its title set has a menu that resumes
/// the title. A menu key pressed once the disc has stopped reaches that menu with no title to resume, and a
/// player's navigation fails there; from the video manager the key finds no such menu.
void StopTitlesInTheManager(const ZREditor& root);
