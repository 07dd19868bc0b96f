-- Users, rights and the program groups and programs the rights refer to.
-- Widths are checked in characters: the data layer measures GBK units, a
-- Chinese character counting two, so these never reject what it accepts.

-- Users. USE_NAME is unique by the users window's check, not by the engine:
-- first-run set-up replaces its administrator by number only.
CREATE TABLE IF NOT EXISTS SYS_USER_TABLE (
  USE_ID VARCHAR(6) NOT NULL PRIMARY KEY CHECK (length(USE_ID) <= 6),
  USE_NAME VARCHAR(20) CHECK (length(USE_NAME) <= 20),
  -- A hash, or a legacy plain value of at most 10 characters.
  USE_PASSWORD TEXT,
  SYS_USER VARCHAR(2) CHECK (length(SYS_USER) <= 2),
  STOP_RIGHT VARCHAR(4) CHECK (length(STOP_RIGHT) <= 4),
  NOTE VARCHAR(30) CHECK (length(NOTE) <= 30),
  CREATE_NAME VARCHAR(20) CHECK (length(CREATE_NAME) <= 20),
  CREATE_DATE DATETEXT,
  EDIT_NAME VARCHAR(20) CHECK (length(EDIT_NAME) <= 20),
  EDIT_DATE DATETEXT
);
CREATE INDEX IF NOT EXISTS SYS_USER_TABLE_USE_NAME ON SYS_USER_TABLE (USE_NAME);

-- Rights of a user in one program; a missing row or any value but "是" is no.
-- Set-up writes the delete right as DElETE_RIGHT, which names this column
-- too (identifiers match without regard to case).
CREATE TABLE IF NOT EXISTS SYS_RIGHT_TABLE (
  USE_ID VARCHAR(6) NOT NULL CHECK (length(USE_ID) <= 6),
  COMPOSE_ID INTEGER NOT NULL,
  PROGRAM_ID INTEGER NOT NULL,
  ADD_RIGHT VARCHAR(2) CHECK (length(ADD_RIGHT) <= 2),
  EDIT_RIGHT VARCHAR(2) CHECK (length(EDIT_RIGHT) <= 2),
  DELETE_RIGHT VARCHAR(2) CHECK (length(DELETE_RIGHT) <= 2),
  BROWSE_RIGHT VARCHAR(2) CHECK (length(BROWSE_RIGHT) <= 2),
  PRINT_RIGHT VARCHAR(2) CHECK (length(PRINT_RIGHT) <= 2),
  VERIFY_RIGHT VARCHAR(2) CHECK (length(VERIFY_RIGHT) <= 2),
  CURRENCY_RIGHT VARCHAR(2) CHECK (length(CURRENCY_RIGHT) <= 2),
  PRIMARY KEY (USE_ID, COMPOSE_ID, PROGRAM_ID)
);

-- Program groups, looked up by caption.
CREATE TABLE IF NOT EXISTS SYS_COMPOSE_TABLE (
  COMPOSE_ID INTEGER NOT NULL PRIMARY KEY,
  COMPOSE_NAME TEXT
);
CREATE INDEX IF NOT EXISTS SYS_COMPOSE_TABLE_COMPOSE_NAME ON SYS_COMPOSE_TABLE (COMPOSE_NAME);

-- Programs, looked up by caption within their group; the rows of the two
-- service-record kinds carry the renamable module titles. A right column
-- holds "是" when the program offers that right.
CREATE TABLE IF NOT EXISTS SYS_PROGRAM_TABLE (
  COMPOSE_ID INTEGER NOT NULL,
  PROGRAM_ID INTEGER NOT NULL,
  PROGRAM_NAME TEXT,
  ADD_RIGHT VARCHAR(2) CHECK (length(ADD_RIGHT) <= 2),
  EDIT_RIGHT VARCHAR(2) CHECK (length(EDIT_RIGHT) <= 2),
  BROWSE_RIGHT VARCHAR(2) CHECK (length(BROWSE_RIGHT) <= 2),
  PRINT_RIGHT VARCHAR(2) CHECK (length(PRINT_RIGHT) <= 2),
  VERIFY_RIGHT VARCHAR(2) CHECK (length(VERIFY_RIGHT) <= 2),
  CURRENCY_RIGHT VARCHAR(2) CHECK (length(CURRENCY_RIGHT) <= 2),
  PRIMARY KEY (COMPOSE_ID, PROGRAM_ID)
);
CREATE INDEX IF NOT EXISTS SYS_PROGRAM_TABLE_NAME ON SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_NAME);

-- Shipped rows. OR IGNORE keeps a renamed title when the schema is applied
-- again at the next connect.
INSERT OR IGNORE INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES
  (1, '客户服务管理'),
  (2, '数据统计报表'),
  (3, '基本数据录入编辑'),
  (4, '系统管理');

-- Programs numbered in menu order; (1, 4), (1, 5), (2, 3) and (2, 4) are the
-- module and statistics rows of the two service-record kinds.
INSERT OR IGNORE INTO SYS_PROGRAM_TABLE
  (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME, ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT)
VALUES
  (1, 1, '客户资料录入编辑', '是', '是', '是', '是', '是', '是'),
  (1, 2, '产品销售资料管理', '是', '是', '是', '是', '是', '是'),
  (1, 3, '客户付款资料管理', '是', '是', '是', '是', '是', '是'),
  (1, 4, '客户投诉资料管理', '是', '是', '是', '是', '是', '是'),
  (1, 5, '客户回访资料管理', '是', '是', '是', '是', '是', '是'),
  (1, 6, '客户礼品赠送管理', '是', '是', '是', '是', '是', '是'),
  (1, 7, '事务提醒资料管理', '是', '是', '是', '是', '是', '是'),
  (2, 1, '产品销售数据统计报表', '是', '是', '是', '是', '是', '是'),
  (2, 2, '产品销售收款统计报表', '是', '是', '是', '是', '是', '是'),
  (2, 3, '客户投诉资料统计报表', '是', '是', '是', '是', '是', '是'),
  (2, 4, '客户回访资料统计报表', '是', '是', '是', '是', '是', '是'),
  (2, 5, '客户礼品赠送统计报表', '是', '是', '是', '是', '是', '是'),
  (2, 6, '产品配件销售数据统计报表', '是', '是', '是', '是', '是', '是'),
  (2, 7, '产品配件销售数据查询管理', '是', '是', '是', '是', '是', '是'),
  (3, 1, '产品类别录入编辑', '是', '是', '是', '是', '是', '是'),
  (3, 2, '产品资料录入编辑', '是', '是', '是', '是', '是', '是'),
  (3, 3, '配件类别录入编辑', '是', '是', '是', '是', '是', '是'),
  (3, 4, '配件资料录入编辑', '是', '是', '是', '是', '是', '是'),
  (3, 5, '礼品资料录入编辑', '是', '是', '是', '是', '是', '是'),
  (3, 6, '客户区域资料录入编辑', '是', '是', '是', '是', '是', '是'),
  (3, 7, '公司部门资料录入编辑', '是', '是', '是', '是', '是', '是'),
  (3, 8, '公司员工资料录入编辑', '是', '是', '是', '是', '是', '是'),
  (4, 1, '数据备份管理', '是', '是', '是', '是', '是', '是'),
  (4, 2, '过时数据删除', '是', '是', '是', '是', '是', '是'),
  (4, 3, '数据修复管理', '是', '是', '是', '是', '是', '是');
