/*
 * Runs the shared sheet import with the product profile and supplies its column mapping form.
 */
#include "SelectEndproductExcelIntoFormUnit.h"

#include "core/QXQueryUnit.h"

TSelectEndproductExcelIntoForm::TSelectEndproductExcelIntoForm(QWidget* parent, TQXQuery& target, const QString& typeId)
    : TSelectExcelIntoForm(parent, EndproductImportProfile(), target, typeId) {}

// Sheet() is dereferenced here, so a sheet must be loaded before this is called.
std::unique_ptr<TSelectExcelFieldForm> TSelectEndproductExcelIntoForm::NewFieldForm() {
    return std::make_unique<TSelectEndproductExcelFieldForm>(this, Target().DatabaseName(), *Sheet());
}
