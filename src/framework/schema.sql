-- Layout resets pending for a user's next start ("GDEMAND_SHOW_NAME",
-- "GTRUCK_SHOW_NAME"); the grid never reads them.
CREATE TABLE IF NOT EXISTS SYS_DBGRID_UPDATE_TABLE (
  USE_ID VARCHAR(6) NOT NULL CHECK (length(USE_ID) <= 6),
  DBGRID_NAME TEXT NOT NULL,
  PRIMARY KEY (USE_ID, DBGRID_NAME)
);
