#pragma once

#include "reports/template/ReportModel.h"

#include <QByteArray>
#include <QString>

// Loads untrusted bytes into a model that holds a template and answers the
// first broken promise: a refused stream that changed the model or gave no
// reason, a load that disagrees with the reader, an accepted stream whose
// saved form does not load back or saves other bytes the second time.
// Empty when the reader behaved. Shared by the fuzz target and the corpus
// replay test.
QString CheckReportStreamOf(const QByteArray& bytes);

// The stream of a model, saved at position 0 into memory.
QByteArray SavedStream(const TReportModel& model);
// Loads bytes into the model from position 0.
bool LoadStream(TReportModel& model, const QByteArray& bytes);
