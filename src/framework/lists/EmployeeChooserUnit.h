#pragma once

#include <QString>

// The employee picker as a record window sees it: the window that opens the
// record window makes the picker once, keeps it and hands it on; the record
// window only asks it for one employee and never frees it. The staff module
// implements it, so modules below it need not know its windows.
class TEmployeeChooser {
public:
    virtual ~TEmployeeChooser() = default;
    // Shows the picker for choosing an employee (not a department); on OK
    // sets `name` to the chosen employee's EMPLOYEE_NAME and answers true;
    // otherwise answers false and leaves `name` alone.
    virtual bool ChooseEmployee(QString& name) = 0;
};
