#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The pick lists: one table per configurable text column of the four record
// kinds and per vocabulary, all of one shape (the value column as the key
// and the four audit columns). The schema and the look-up routines take
// their names from here, so a list is named in one place only.

struct TPickListTable {
    QString Table;
    QString Column;
    int Width = 0;  // the record column it serves, in GBK units
};

// The record kinds with configurable text columns.
enum class TTextFieldKind { Client, Employee, Demand, Truck };

// How many text columns a kind has (client 9, the others 12).
int TextFieldCount(TTextFieldKind kind);
// The list of text column n (1-based) of a kind.
TPickListTable TextFieldPickList(TTextFieldKind kind, int n);
// The vocabularies, in the order the look-up routines name them.
const QList<TPickListTable>& VocabularyPickLists();
// Every pick-list table: the text columns of the four kinds, then the
// vocabularies.
QList<TPickListTable> AllPickLists();
// The DDL of every pick-list table.
QByteArray PickListSchemaSql();
