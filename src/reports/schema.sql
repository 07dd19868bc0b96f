-- The list of report templates: one row per template, offered by the
-- window whose key PRINT_INDEX holds. PRINT_TYPE "M" runs over the master
-- dataset only, "MD" over master and detail.
CREATE TABLE IF NOT EXISTS SYS_PRINT_NAME_TABLE (
  PRINT_ID VARCHAR(16) NOT NULL PRIMARY KEY CHECK (length(PRINT_ID) <= 16),
  PRINT_INDEX VARCHAR(80) CHECK (length(PRINT_INDEX) <= 80),
  PRINT_NAME VARCHAR(80) CHECK (length(PRINT_NAME) <= 80),
  PRINT_TYPE VARCHAR(2) CHECK (length(PRINT_TYPE) <= 2),
  EDIT_NAME VARCHAR(20) CHECK (length(EDIT_NAME) <= 20),
  EDIT_DATE DATETEXT
);
CREATE INDEX IF NOT EXISTS SYS_PRINT_NAME_TABLE_INDEX ON SYS_PRINT_NAME_TABLE (PRINT_INDEX);

-- Template streams kept in the database rather than in the template folder,
-- one row per template of SYS_PRINT_NAME_TABLE that lives here.
CREATE TABLE IF NOT EXISTS SYS_PRINT_ROOM_AWAKE_TABLE (
  PRINT_ID VARCHAR(16) NOT NULL PRIMARY KEY CHECK (length(PRINT_ID) <= 16),
  PRINT_TABLE BLOB
);

-- Stored margins of the fixed-layout reports, in millimetres, one row per
-- report name (BUTTOM_MARGIN is spelled as the installed tables spell it).
CREATE TABLE IF NOT EXISTS SYS_PRINT_TABLE (
  PRINT_NAME TEXT NOT NULL PRIMARY KEY,
  TOP_MARGIN REAL,
  BUTTOM_MARGIN REAL,
  LEFT_MARGIN REAL,
  RIGHT_MARGIN REAL
);
