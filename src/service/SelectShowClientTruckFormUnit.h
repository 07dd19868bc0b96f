#pragma once

#include "OneClientRecordsFormUnit.h"

// The second kind's records of one client for reading
// ("SelectShowClientTruckForm"), opened from the statistics: no print, no
// editor.
class TSelectShowClientTruckForm : public TOneClientRecordsForm {
    Q_OBJECT
public:
    explicit TSelectShowClientTruckForm(QWidget* owner = nullptr);

protected:
    TEditServiceRecordForm* NewEditor() override;
    TServiceFieldSettingsForm* NewSettings() override { return nullptr; }
    void OpenFiles(const TAttachmentHandOver& handOver) override;
};
