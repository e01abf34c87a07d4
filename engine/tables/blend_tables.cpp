#include "engine/tables/blend_tables.h"

const CMathTables& BlendTables() {
  // The per-pixel threshold maps are the transitions' (sized to the screen); a 1 x 1 build
  // keeps them out of this copy.
  static const CMathTables tables = [] {
    CMathTables t;
    t.Build(1, 1);
    return t;
  }();
  return tables;
}
