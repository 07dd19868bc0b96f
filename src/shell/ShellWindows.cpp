/*
 * Registers the factory that builds the password change window for its owner.
 */
#include "ShellWindows.h"

#include "PasswordChangeUnit.h"

#include "framework/LaunchTableUnit.h"

void RegisterShellWindows(TLaunchTable& table) {
    table.Register(QStringLiteral("PasswordChangeForm"), [](QWidget* owner) { return new TPasswordChangeForm(owner); });
}
