#pragma once

class CVolumePlan;

/// The last look at a disc's navigation tables before its files are written: every title must lead to a
/// program of a program chain, and every program to cells that lie in the title set's VOB files, or players
/// and readers cannot open the disc. A project that would give such a disc fails here, and no disc is made.
void CheckNavigation(const CVolumePlan& plan);
