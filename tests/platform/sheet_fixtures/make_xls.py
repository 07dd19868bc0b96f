#!/usr/bin/python3
# Writes the committed .xls fixtures of the sheet reader tests with xlwt
# (python3-xlwt). Run once by hand: the tests read the committed bytes, so
# a change of writer cannot change what they test.
#   /usr/bin/python3 tests/platform/sheet_fixtures/make_xls.py
import datetime
import os
import struct

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def save(book, name):
    path = os.path.join(HERE, name)
    book.save(path)
    return path


GLOBALS_BOF = b'\x09\x08\x10\x00\x00\x06\x05\x00'
SHEET_BOF = b'\x09\x08\x10\x00\x00\x06\x10\x00'


def record_at(data, rtype, at):
    """Offset of the first record of the type from a record boundary on."""
    while at + 4 <= len(data):
        t, n = struct.unpack_from('<HH', data, at)
        if t == rtype:
            return at
        at += 4 + n
    raise AssertionError(rtype)


date_style = xlwt.easyxf(num_format_str='yyyy-mm-dd')
stamp_style = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm')
clock_style = xlwt.easyxf(num_format_str='hh:mm')

# kinds.xls: captions, numbers, texts, dates, booleans, formulas, a sparse row.
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('客户')
for c, caption in enumerate(['客户编号', '客户名称', '电话', '生日', '登记时间', '金额', '是否', '公式']):
    sheet.write(0, c, caption)
sheet.write(1, 0, 'C001')
sheet.write(1, 1, '张三')
sheet.write(1, 2, 13800138000)
sheet.write(1, 3, datetime.date(1980, 2, 29), date_style)
sheet.write(1, 4, datetime.datetime(2024, 3, 5, 13, 45), stamp_style)
sheet.write(1, 5, 0.1 + 0.2)
sheet.write(1, 6, True)
sheet.write(1, 7, xlwt.Formula('1+1'))
sheet.write(2, 0, 'C002')
sheet.write(2, 5, 1234567890123456789.0)
sheet.write(2, 6, False)
sheet.write(2, 7, xlwt.Formula('1/0'))
sheet.write(4, 1, '李四')
sheet.write(4, 4, datetime.time(9, 30), clock_style)
sheet.write(4, 7, xlwt.Formula('1>0'))
path = save(book, 'kinds.xls')
# xlwt leaves formula results empty; write the cached results a
# spreadsheet program would have stored: 2, #DIV/0!, TRUE.
data = bytearray(open(path, 'rb').read())
at = data.find(SHEET_BOF)
results = [struct.pack('<d', 2.0), b'\x02\x00\x07\x00\x00\x00\xff\xff', b'\x01\x00\x01\x00\x00\x00\xff\xff']
for result in results:
    at = record_at(data, 0x0006, at)
    data[at + 4 + 6:at + 4 + 14] = result
    at += 4 + struct.unpack_from('<H', data, at + 2)[0]
open(path, 'wb').write(bytes(data))

# date1904.xls: the same dates in the 1904 system.
book = xlwt.Workbook(encoding='utf-8')
book.dates_1904 = True
sheet = book.add_sheet('S')
sheet.write(0, 0, '日期')
sheet.write(0, 1, '时间')
sheet.write(1, 0, datetime.date(2024, 3, 5), date_style)
sheet.write(1, 1, datetime.datetime(2024, 3, 5, 8, 5), stamp_style)
save(book, 'date1904.xls')

# header_only.xls
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('S')
sheet.write(0, 0, '客户编号')
sheet.write(0, 1, '客户名称')
base = save(book, 'header_only.xls')

data = open(base, 'rb').read()
# encrypted.xls: a FILEPASS record in the globals, where WINDOWPROTECT was.
at = record_at(data, 0x0019, data.find(GLOBALS_BOF))
open(os.path.join(HERE, 'encrypted.xls'), 'wb').write(data[:at] + b'\x2f\x00' + data[at + 2:])
# doc_renamed.xls: a compound file without a workbook stream, as a
# word-processor document has.
name = 'Workbook'.encode('utf-16-le')
at = data.find(name)
entry = 'WordDocu'.encode('utf-16-le')
open(os.path.join(HERE, 'doc_renamed.xls'), 'wb').write(data[:at] + entry + data[at + len(entry):])
# truncated.xls
open(os.path.join(HERE, 'truncated.xls'), 'wb').write(data[:1500])
# huge_dimension.xls: the sheet declares 2^31 rows and 255 columns.
at = record_at(data, 0x0200, data.find(SHEET_BOF))
huge = data[:at + 8] + struct.pack('<I', 0x7fffffff) + data[at + 12:at + 14] + struct.pack('<H', 255) + data[at + 16:]
open(os.path.join(HERE, 'huge_dimension.xls'), 'wb').write(huge)
# many_strings.xls: the string table declares two million strings.
at = record_at(data, 0x00FC, data.find(GLOBALS_BOF))
many = data[:at + 8] + struct.pack('<I', 2000000) + data[at + 12:]
open(os.path.join(HERE, 'many_strings.xls'), 'wb').write(many)
