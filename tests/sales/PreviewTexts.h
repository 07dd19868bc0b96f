#pragma once

#include "platform/bandreport/Output.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QPdfDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The texts of each page of the preview's document as PDF, blanks removed.
inline QStringList PreviewPdfTexts(TPrevForm* form) {
    QTemporaryDir dir;
    const QString path = dir.filePath("preview.pdf");
    BandReport::WritePdf(*form->Document(), path);
    QPdfDocument pdf;
    EXPECT_EQ(pdf.load(path), QPdfDocument::Error::None);
    QStringList pages;
    for (int p = 0; p < pdf.pageCount(); ++p) pages << pdf.getAllText(p).text().remove(QRegularExpression("\\s"));
    return pages;
}
