#pragma once

#include "schema/deduva/vorodo_spu_params.h"

/// How the host shows the subpicture of a segment. The engine only stores it.
class VorodoSpuParamsEditor : public Deduva::VorodoSpuParamsEditorBase {
public:
    struct Edges {
        std::uint32_t top = 0;
        std::uint32_t left = 0;
        std::uint32_t bottom = 0;
        std::uint32_t right = 0;

        bool operator==(const Edges&) const = default;
    };

    using VorodoSpuParamsEditorBase::VorodoSpuParamsEditorBase;

    Edges GetDispArea() const;
    void SetDispArea(const Edges& edges) const;
};
