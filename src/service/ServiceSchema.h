#pragma once

#include <QByteArray>

struct TRecordKindProfile;

// Registers the tables of the service records of both kinds with the
// database layer; they are created when a database connects.
void RegisterServiceSchema();

// The tables a kind's profile names beside its shipped record table: the
// field table (keyed on FIELD_NAME) and the document rows (keyed on the
// identifier, indexed on the record). One template for every kind.
QByteArray KindSchemaSql(const TRecordKindProfile& profile);
