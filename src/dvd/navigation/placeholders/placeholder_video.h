#pragma once

class ZREditor;

/// Gives a black still to every listed program chain whose video track is empty. A domain has one video
/// format, so the still takes that of the domain's other program chains, in the project's television system.
void FillEmptyVideoTracks(const ZREditor& root);
