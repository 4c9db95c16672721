#pragma once

#include <string>

#include "schema/deduva/pgc_overview.h"

/// What the user and the automatic menus keep about a program chain.
class PGCOverviewEditor : public Deduva::PGCOverviewEditorBase {
public:
    using PGCOverviewEditorBase::PGCOverviewEditorBase;

    std::string GetUserName() const;
    void SetUserName(const std::string& name) const;
};
