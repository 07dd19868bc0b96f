#!/usr/bin/python3
# Prints every cell of a bare BIFF worksheet through xlrd, one a line:
# row, column, kind and value, tab-separated, in UTF-8. The sheet has no
# code-page record: its texts are read as GBK.
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], encoding_override="gbk", formatting_info=True)
sheet = book.sheet_by_index(0)
kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_BLANK: "blank"}
lines = []
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            continue
        value = repr(cell.value) if cell.ctype == xlrd.XL_CELL_NUMBER else cell.value
        lines.append("%d\t%d\t%s\t%s" % (r, c, kinds.get(cell.ctype, cell.ctype), value))
sys.stdout.buffer.write("".join(line + "\n" for line in lines).encode("utf-8"))
