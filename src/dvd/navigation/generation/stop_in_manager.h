#pragma once

class ZREditor;

/// Makes a title that stops the disc stop in the video manager, where its title set has a menu that resumes
/// the title. A menu key pressed once the disc has stopped reaches that menu with no title to resume, and a
/// player's navigation fails there; from the video manager the key finds no such menu.
void StopTitlesInTheManager(const ZREditor& root);

/// Makes a title of stills that stops the disc stop after a black picture of the video manager's, which a
/// viewer cannot tell from the stop. A reader that samples a title from its pictures reads such a title,
/// which has few, on to its end; a disc that stops there leaves the reader nothing to sample the rest from,
/// where a program chain that follows ends the title for it, as the next title does for a title before it.
void EndStillTitlesOnBlack(const ZREditor& root);
