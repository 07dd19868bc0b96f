#pragma once

#include "OneClientRecordsFormUnit.h"

// The second kind's records of one client ("SelectClientTruckForm"), opened
// from the client windows.
class TSelectClientTruckForm : public TOneClientRecordsForm {
    Q_OBJECT
public:
    explicit TSelectClientTruckForm(QWidget* owner = nullptr);

protected:
    TEditServiceRecordForm* NewEditor() override;
    TServiceFieldSettingsForm* NewSettings() override;
    void OpenFiles(const TAttachmentHandOver& handOver) override;
};
