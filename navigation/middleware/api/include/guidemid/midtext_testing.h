// Test control of the phrase tables, which start-up fills once for the life
// of the process.
#pragma once

namespace midtext_testing {

// The tables and the active language as at load: empty.
void EmptyTables();

}  // namespace midtext_testing
