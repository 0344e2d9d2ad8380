#pragma once
// The input fingerprint lives in the core library (the apply's journal records
// it too); this header keeps the workbench's include of it working.

#include "engine/core/file_fingerprint.h"
