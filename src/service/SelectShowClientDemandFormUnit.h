#pragma once

#include "OneClientRecordsFormUnit.h"

// The first kind's records of one client for reading
// ("SelectShowClientDemandForm"), opened from the statistics.
class TSelectShowClientDemandForm : public TOneClientRecordsForm {
    Q_OBJECT
public:
    explicit TSelectShowClientDemandForm(QWidget* owner = nullptr);

protected:
    TEditServiceRecordForm* NewEditor() override;
    TServiceFieldSettingsForm* NewSettings() override { return nullptr; }
    void OpenFiles(const TAttachmentHandOver& handOver) override;
};
