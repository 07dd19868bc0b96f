-- Layout resets pending for a user's next start ("GDEMAND_SHOW_NAME",
-- "GTRUCK_SHOW_NAME"); the grid never reads them.
CREATE TABLE IF NOT EXISTS SYS_DBGRID_UPDATE_TABLE (
  USE_ID VARCHAR(6) NOT NULL CHECK (length(USE_ID) <= 6),
  DBGRID_NAME TEXT NOT NULL,
  PRIMARY KEY (USE_ID, DBGRID_NAME)
);

-- The stored files a committed delete still has to remove from the
-- attachment store: written in the delete's own transaction, so its commit
-- makes the note durable, and cleared once the files are gone; the next
-- start settles what a kill left. REMOVAL_NOTE names the member table, its
-- columns, the owner table and the identifiers, one to a line after the
-- word "remove" (notes of earlier versions: JSON).
CREATE TABLE IF NOT EXISTS SYS_PENDING_FILE_REMOVAL_TABLE (
  REMOVAL_ID INTEGER PRIMARY KEY,
  REMOVAL_NOTE TEXT NOT NULL
);
