#pragma once

class AVTree;

namespace project_check {

/// Refuses a project that no disc can be made of, as the file holds it, before anything reads or changes it:
/// a part without the name by which the others find it, a command that no player could run or that goes
/// where the project holds nothing, a stream of a kind or a number that no disc has, a session of a version
/// that this build does not know. A fault is a `ProjectFault` that names the program chain, as `dump` shows
/// it, and the field. Every command that opens a project calls it, so that they refuse one alike.
void RequireSound(const AVTree& root);

/// Refuses counts that no disc can carry, which decide how many tracks and stream entries are made: those
/// of a project of any version, before it is upgraded.
void RequireCountsOnDisc(const AVTree& root);

}  // namespace project_check
