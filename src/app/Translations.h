#pragma once

// Makes Qt's own dialogs (message boxes, the file and print dialogs) speak
// the program's language: installs Qt's zh_CN translations from the folder
// the Qt installation keeps them in, with the few file-type words that
// catalogue lacks behind them. Returns false when the catalogue is not
// there; the dialogs then keep their English texts.
bool InstallQtTranslations();

// Month and day names, and the words Qt takes from the locale (the file
// types of the file dialog), in Chinese (China) whatever the user's own
// locale is.
void UseChineseLocale();
