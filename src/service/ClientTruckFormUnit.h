#pragma once

#include "ServiceRecordListFormUnit.h"

// The second kind's module window (launched as "ClientTruckForm").
class TClientTruckForm : public TServiceRecordListForm {
    Q_OBJECT
public:
    explicit TClientTruckForm(QWidget* owner = nullptr);

protected:
    TEditServiceRecordForm* NewEditor() override;
    TServiceFieldSettingsForm* NewSettings() override;
    void OpenFiles(const TAttachmentHandOver& handOver) override;
};
