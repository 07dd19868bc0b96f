/*
 * Drives the real chooser and preview windows from timers, since each blocks its opener in a modal
 * loop. The chooser's step is queued before `print` runs, and the preview's step before the
 * preview button is clicked. Both steps write into locals by reference, and the page list is
 * returned once `print` comes back.
 */
#include "ChooserPreview.h"

#include "ModalWindowWait.h"

#include "reports/chooser/SelectPrintTableFormUnit.h"
#include "reports/preview/PreviewFormUnit.h"
#include "reports/runtime/ReportRunTimeUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QToolButton>

QList<QStringList> PreviewThroughChooser(const QString& title, const std::function<void()>& print) {
    QList<QStringList> pages;
    WhenModal<TSelectPrintTableForm>([&](TSelectPrintTableForm* chooser) {
        for (QAbstractButton* b : chooser->RadioItems->buttons())
            if (b->text() == title) b->setChecked(true);
        WhenModal<TPreviewForm>([&](TPreviewForm* p) {
            TReportRunTime* rt = chooser->ReportRunTime1;
            // Pages count from 1, and each is loaded before PageLines is read; a failed load ends
            // the walk early.
            for (int n = 1; n <= int(rt->Pages().size()) && rt->LoadPage(n); ++n) {
                QStringList lines;
                for (const auto& line : rt->PageLines()) {
                    QStringList cells;
                    for (const auto& c : line->Cells()) cells << c->CellText();
                    lines << cells.join('|');
                }
                pages << lines;
            }
            p->CloseBtn->click();
        });
        chooser->Button_Preview->click();
        chooser->Button_Close->click();
    });
    print();
    return pages;
}
