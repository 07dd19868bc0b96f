#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <vector>

struct sqlite3_stmt;

namespace db {

// A text value whose stored bytes a QString cannot give back unchanged
// (not UTF-8, say from an old file's code page, or led by a byte-order
// mark): kept as its bytes, so that reading it and writing it back change
// nothing. It converts to a QString by its UTF-8 reading.
struct StoredText {
    QByteArray bytes;
    bool operator==(const StoredText& other) const { return bytes == other.bytes; }
};

// The value of a stored text: a QString when the QString gives the same
// bytes back, else a StoredText.
QVariant TextValue(const char* bytes, int size);

// Rows read from SQLite, kept as bytes: a block of kBlockRows rows is one
// buffer in which each value is a tag byte and its bytes (integers in as
// few bytes as they need, amounts of whole cents as their cents, other
// reals as their 8 bytes, texts as their UTF-8 with the length of a short
// one in the tag). A value is decoded when it is asked for. Rows are only
// appended; a slot is a row's place in reading order.
class RowStore {
public:
    static constexpr int kBlockRows = 128;

    // A stored value read in place, for passes over many rows (totals) that
    // need no QVariant: a number, a UTF-8 text's bytes, or Other (a stored
    // text or a BLOB, its bytes), which such a pass reads through Value.
    // The bytes stay valid until the store is reset.
    struct CellView {
        enum Kind { Null, Integer, Real, Text, Other } kind = Null;
        qint64 integer = 0;
        double real = 0;
        const char* text = nullptr;
        int size = 0;
    };

    RowStore();

    // Drops every row and takes rows of this many columns from now on.
    void Reset(int columns);
    int Columns() const { return m_columns; }
    int Count() const { return static_cast<int>(m_rowStart.size()); }
    // Appends the current row of a statement; returns its slot.
    int AppendFrom(sqlite3_stmt* stmt);
    QVariant Value(int slot, int column) const;
    // The value Value gives, in place; false for a slot or column outside.
    bool View(int slot, int column, CellView& out) const;
    QVariantList Values(int slot) const;
    // Bytes held for the rows: their values and the index of their places.
    size_t BytesHeld() const;

private:
    const unsigned char* Cell(int slot, int column) const;
    void SealBlock();

    int m_columns = 0;
    std::vector<std::vector<unsigned char>> m_blocks;
    // Where each row starts in its block.
    std::vector<uint32_t> m_rowStart;
    // The last cell found: views read a row's cells left to right, so the
    // next one is usually one step further.
    mutable int m_cursorSlot = -1;
    mutable int m_cursorColumn = 0;
    mutable uint32_t m_cursorOffset = 0;
    // The last value decoded: a field is often read twice in a row (its
    // value, then its text), and a text's second decoding would cost as
    // much as the first.
    mutable int m_lastSlot = -1;
    mutable int m_lastColumn = 0;
    mutable QVariant m_lastValue;
};

}  // namespace db

Q_DECLARE_METATYPE(db::StoredText)
