#pragma once

#include "OneClientRecordsFormUnit.h"

// The first kind's records of one client ("SelectClientDemandForm"), opened
// from the client windows.
class TSelectClientDemandForm : public TOneClientRecordsForm {
    Q_OBJECT
public:
    explicit TSelectClientDemandForm(QWidget* owner = nullptr);

protected:
    TEditServiceRecordForm* NewEditor() override;
    TServiceFieldSettingsForm* NewSettings() override;
    void OpenFiles(const TAttachmentHandOver& handOver) override;
};
