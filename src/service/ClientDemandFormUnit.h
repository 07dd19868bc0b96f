/*
 * Declares a list window without state of its own; it overrides only the points where the base
 * needs a window of this kind.
 */
#pragma once

#include "ServiceRecordListFormUnit.h"

// The first kind's module window ("ClientDemandForm").
class TClientDemandForm : public TServiceRecordListForm {
    Q_OBJECT
public:
    explicit TClientDemandForm(QWidget* owner = nullptr);

protected:
    TEditServiceRecordForm* NewEditor() override;
    TServiceFieldSettingsForm* NewSettings() override;
    void OpenFiles(const TAttachmentHandOver& handOver) override;
};
