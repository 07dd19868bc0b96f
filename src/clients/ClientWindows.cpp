#include "ClientServices.h"

#include "ClientFormUnit.h"
#include "ClientRegionFormUnit.h"

#include "framework/LaunchTableUnit.h"

#include <memory>

namespace {

// Builds a window with its creation handler; a creation that fails (a
// configuration that cannot be seeded, say) leaves no window behind.
template <class Form>
QWidget* MakeWindow(QWidget* owner) {
    std::unique_ptr<Form> form(new Form(owner));
    form->DoCreate();
    return form.release();
}

}  // namespace

void RegisterClientWindows(TLaunchTable& table) {
    // The dialogs of this module are opened by these windows, never from
    // the menu.
    table.Register(QStringLiteral("ClientForm"), &MakeWindow<TClientForm>);
    table.Register(QStringLiteral("ClientRegionForm"), &MakeWindow<TClientRegionForm>);
}
