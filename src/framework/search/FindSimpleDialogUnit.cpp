/*
 * Runs a single-condition search window that it owns: new fields wait there until the next run
 * fills the boxes, and Execute first sets the font for the current language.
 */
#include "FindSimpleDialogUnit.h"

TFindSimpleFormDialog::TFindSimpleFormDialog(QObject* owner)
    : TFindDialogBase(owner), m_window(std::make_unique<TQXFindSimpleForm>()) {
    setObjectName(QStringLiteral("FindSimpleFormDialog"));
}

TFindSimpleFormDialog::~TFindSimpleFormDialog() = default;

QFont TFindSimpleFormDialog::FontOf(TLanguage language) {
    QFont f(language == TLanguage::BIG5 ? QStringLiteral("新細明體") : QStringLiteral("宋体"));
    f.setPointSize(language == TLanguage::BIG5 ? 11 : 9);
    return f;
}

void TFindSimpleFormDialog::SetFields(const TFieldsDataArray& fields) {
    m_window->Fields = fields;
    // Without this flag FillBoxes leaves the boxes alone, so the last choice stays.
    m_window->FieldsChanged = true;
}

bool TFindSimpleFormDialog::Execute() {
    const QFont font = FontOf(Language);
    m_window->setFont(font);
    m_window->PickerFont = font;
    return Run(true);
}
