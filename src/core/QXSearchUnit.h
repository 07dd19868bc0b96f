#pragma once

#include "QXFunRecords.h"

#include <QString>

class TQXQuery;

namespace QXFun {

// Re-opens a list window's query with a new statement behind the progress
// window and tells the user how many records were found. An invalid
// statement's error goes on to the caller once the window is gone.
void SearchWithProgress(TQXQuery& query, const QString& statement);
// The same with a statement whose values are bound: the query's parameters
// become the statement's own.
void SearchWithProgress(TQXQuery& query, const TSqlCondition& statement);

}  // namespace QXFun
