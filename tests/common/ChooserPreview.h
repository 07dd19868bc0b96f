#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Opens the template chooser by `print`, picks the template captioned
// `title`, previews it and closes both windows; returns the text of every
// page, one string per line with its cells joined by '|'.
QList<QStringList> PreviewThroughChooser(const QString& title, const std::function<void()>& print);
