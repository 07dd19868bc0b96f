#pragma once

#include "reports/dialogs/OstrelForm.h"

#include <functional>

class QLabel;

// "报表属性设置" of the designer: the template's margins, and through
// "Setup" a custom paper size or the printer's standard paper.
class TMarginkForm : public TOstrelForm {
    Q_OBJECT
public:
    // The paper settings and fixed page size the template had when the
    // dialog opened; Cancel goes back to them.
    struct TKeptPaper {
        int PaperSize = 0, Orientation = 0, PaperLength = 0, PaperWidth = 0;
        int FixedPageWidth = 0, FixedPageHeight = 0;
    };

    void SetupClick();

    QLabel* UnitLabel;
    TReportModel* Control = nullptr;
    // The designer fits its zoom to a new page size.
    std::function<void()> ApplyZoom;
    TKeptPaper Kept;

private:
    friend class TOstrelForm;
    explicit TMarginkForm(QWidget* owner);

    void CustomPaper();
    void StandardPaper();
};

// The report properties of the designer's template: 1 when confirmed (the
// margins applied), 2 when cancelled (the paper the template had restored,
// unless it kept no paper length). The device mode of the current printer
// carries the template's paper while the dialog is open; a printer that
// gives none raises before the dialog shows.
int ShowReportPropertiesDialog(QWidget* designer, TReportModel& control, const std::function<void()>& applyZoom);
