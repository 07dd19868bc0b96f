/*
 * Hands the caller's field list to a search window it owns, runs that window through the base
 * class, and reads the finished conditions and their text back from it.
 */
#include "FindFormDialogUnit.h"

TFindFormDialog::TFindFormDialog(QObject* owner) : TFindDialogBase(owner), m_window(std::make_unique<TQXFindForm>()) {
    setObjectName(QStringLiteral("FindFormDialog"));
}

TFindFormDialog::~TFindFormDialog() = default;

void TFindFormDialog::SetFields(const TFieldsDataArray& fields) {
    // Makes the next FillBoxes rebuild the boxes from the new fields.
    m_window->FieldsChanged = true;
    Clear();
    m_window->Fields = fields;
}

bool TFindFormDialog::Execute() { return Run(false); }

QList<TSqlCondition> TFindFormDialog::GetConditionList() const { return m_window->Conditions; }

QString TFindFormDialog::GetConditionText() const { return m_window->Lines.join(QString()); }

void TFindFormDialog::Clear() { m_window->ClearAll(); }
