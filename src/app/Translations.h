#pragma once

// Makes Qt's own dialogs (message boxes, the file and print dialogs) speak
// the program's language: installs Qt's zh_CN translations from the folder
// the Qt installation keeps them in. Returns false when they are not there;
// the dialogs then keep their English texts.
bool InstallQtTranslations();
