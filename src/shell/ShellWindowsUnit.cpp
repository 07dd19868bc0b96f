/*
 * Enters three window factories in the launch table under their form names. Two build their window
 * through TForm::Create, while the numbering window is constructed directly with its owner.
 */
#include "ShellWindowsUnit.h"

#include "PasswordChangeUnit.h"
#include "SetAutoIDFormUnit.h"
#include "UserFormUnit.h"

#include "framework/forms/LaunchTableUnit.h"

void RegisterShellWindows(TLaunchTable& table) {
    table.Register(QStringLiteral("UserForm"), [](QWidget* owner) { return TForm::Create<TUserForm>(owner); });
    table.Register(QStringLiteral("PasswordChangeForm"),
                   [](QWidget* owner) { return TForm::Create<TPasswordChangeForm>(owner); });
    table.Register(QStringLiteral("SetAutoIDForm"), [](QWidget* owner) { return new TSetAutoIDForm(owner); });
}
