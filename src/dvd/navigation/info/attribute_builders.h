#pragma once

#include "schema/asset_compliance_level.h"
#include "storage/dvd_video/stream_attributes.h"

class CVideoNode;
class StreamAttributesEditor;

// The stream attributes of a domain: what the plan found in its media, and what the author `declared`. Video
// for which the format has no code is a DVD error.

MenuStreamAttributes BuildMenuAttributes(const CVideoNode& menus, const StreamAttributesEditor& declared);

TitleStreamAttributes BuildTitleAttributes(const CVideoNode& titles, const StreamAttributesEditor& declared,
                                           AssetComplianceLevel compliance);
