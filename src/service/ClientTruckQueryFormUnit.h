/*
 * Leaves the statistics to the base class and overrides only the choice of the records list.
 */
#pragma once

#include "ServiceStatisticsFormUnit.h"

// The second kind's statistics ("ClientTruckQueryForm").
class TClientTruckQueryForm : public TServiceStatisticsForm {
    Q_OBJECT
public:
    explicit TClientTruckQueryForm(QWidget* owner = nullptr);

protected:
    TOneClientRecordsForm* NewRecordsList() override;
};
