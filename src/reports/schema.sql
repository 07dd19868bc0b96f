-- Stored margins of the fixed-layout reports, in millimetres, one row per
-- report name (BUTTOM_MARGIN is spelled as the installed tables spell it).
CREATE TABLE IF NOT EXISTS SYS_PRINT_TABLE (
  PRINT_NAME TEXT NOT NULL PRIMARY KEY,
  TOP_MARGIN REAL,
  BUTTOM_MARGIN REAL,
  LEFT_MARGIN REAL,
  RIGHT_MARGIN REAL
);
