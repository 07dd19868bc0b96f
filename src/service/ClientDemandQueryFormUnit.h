/*
 * Leaves the statistics to the base class and overrides only the choice of the records list.
 */
#pragma once

#include "ServiceStatisticsFormUnit.h"

// The first kind's statistics ("ClientDemandQueryForm").
class TClientDemandQueryForm : public TServiceStatisticsForm {
    Q_OBJECT
public:
    explicit TClientDemandQueryForm(QWidget* owner = nullptr);

protected:
    TOneClientRecordsForm* NewRecordsList() override;
};
