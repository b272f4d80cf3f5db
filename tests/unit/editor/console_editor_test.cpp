#include "editor/console_editor.h"

#include <gtest/gtest.h>

namespace {

// Where the cursor went when the terminal narrowed: a terminal that
// reflows split the row (the cursor rows further down, in the column of
// its character), one that cuts its rows kept it in its last column; when
// the two cannot be told apart, or nobody answered, no row is taken for
// one the line moved to.
TEST(RowsMovedByReflow, TellsAReflowFromACutRow) {
  struct Case {
    int column, width, reported, rows;
  };
  const Case cases[] = {
      {78, 25, 3, 3},    // reflowed: row 3 of the split, column 78 % 25
      {78, 25, 24, 0},   // cut: the last column
      {78, 25, -1, 0},   // no answer
      {20, 25, 20, 0},   // still inside the row: nothing moved
      {49, 25, 24, 0},   // reflowed into the last column: as a cut row
      {50, 25, 0, 2},    // the cursor behind a full row starts the next
      {79, 40, 39, 0},
      {79, 39, 1, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rowsMovedByReflow(c.column, c.width, c.reported), c.rows)
        << c.column << " in " << c.width << ", reported " << c.reported;
}

}  // namespace
