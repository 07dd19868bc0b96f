#pragma once

#include "ModalWindowWait.h"
#include "ReportStreamCheck.h"

#include "reports/template/ReportModel.h"
#include "reports/template/ReportPrinter.h"
#include "reports/preview/ReportPrintingUnit.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPageLayout>
#include <QSize>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Fixed metrics for layout tests: a character is |lfHeight| / 2 wide when
// ASCII and |lfHeight| otherwise, a line |lfHeight| high; lines wrap at any
// character and break at CR LF, and a final CR LF starts no line. Counts
// the texts it measured.
class TFixedMeasurer : public TTextMeasurer {
public:
    int TextHeight(const QString& text, const TLogFont& font, int width) const override;
    int LineHeight(const TLogFont& font) const override { return font.PixelHeight(); }
    mutable int calls = 0;
};

// A printer that is installed or not, with a given page and resolution and
// a device mode or none; it records what it is handed back and answers
// the set-up dialog from the test.
class TPrinterDouble : public TCurrentPrinter {
public:
    bool Installed() const override { return installed; }
    QSize PagePixels() const override { return page; }
    QSize Resolution() const override { return dpi; }
    TDevMode* DeviceMode() override { return hasMode ? &mode : nullptr; }
    void Reselect() override { ++reselects; }
    void Apply(const TDevMode& m) override { applied.push_back(m); }
    // The set-up dialog: answers `setupConfirms`; a confirmed one puts the
    // paper of `setupPaper` into the device mode.
    bool PageSetup(QWidget*) override {
        ++setups;
        if (setupConfirms) mode = setupPaper;
        return setupConfirms;
    }

    bool installed = false;
    QSize page{4960, 7016};
    QSize dpi{600, 600};
    bool hasMode = true;
    TDevMode mode;
    int reselects = 0;
    std::vector<TDevMode> applied;
    bool setupConfirms = false;
    TDevMode setupPaper;
    int setups = 0;
};

// Every report test runs with the fixed measurer and a printer double that
// reports no printer unless the test says otherwise.
class ReportTest : public ::testing::Test {
protected:
    ReportTest();
    ~ReportTest() override;

    TFixedMeasurer measurer;
    TPrinterDouble* printer = nullptr;

private:
    const TTextMeasurer* m_previousMeasurer = nullptr;
};

// Bytes from hex digits in pairs; blanks and anything from "//" to the end
// of a line are skipped, so fixtures carry their offsets as comments.
QByteArray Hex(const char* text);
// Little-endian int32 as hex digits, for fixtures that compose records.
QByteArray Le32(qint32 v);

// A line appended to the model with `count` cells filling the space between
// the margins.
TReportLine* AddFilledLine(TReportModel& model, int count);

// The printing seam of a test: every print goes to the PDF file `file` in
// place of the printer, or is cancelled. It remembers what it was asked:
// the page counts the print dialog offered, how often printing went without
// it, and the paper and job title the printer carried when it was asked.
class TPdfPrintDouble : public TReportPrintDialogs {
public:
    bool Print(QWidget*, QPrinter& printer, int pageCount) override;
    bool Setup(QWidget*, QPrinter&) override {
        ++setups;
        return true;
    }
    bool Direct(QWidget*, QPrinter& printer) override;
    bool HasOutput() const override { return hasOutput; }

    bool answer = true;
    bool hasOutput = true;
    QString file;
    // The pages the print dialog's user picks (empty: all).
    QList<int> range;
    QList<int> asked;
    int directs = 0;
    int setups = 0;
    QList<QPageLayout> layouts;
    QStringList titles;

private:
    void Record(QPrinter& printer);
};
