#pragma once

#include "dvd/ifo/text_data.h"

class VMGEditor;

/// The video manager's texts, in all their languages. Throws for a language that has more titles or bytes
/// than its unit can address.
TXTDT_MG BuildTextData(const VMGEditor& manager);
