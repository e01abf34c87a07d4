#pragma once
// The blend tables every surface operation reads (mul/inv, sine/cosine). They depend on
// nothing, so one read-only copy serves the whole process; it is built on first use.
#include "engine/tables/math_tables.h"

const CMathTables& BlendTables();
