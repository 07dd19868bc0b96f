#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QWidget;

// The input-method pass over a window's controls, as a component of the
// window. Its other properties are kept with the window; nothing reads them.
class TQXSetForm : public QObject {
    Q_OBJECT
public:
    explicit TQXSetForm(QWidget* owner);

    int ScreenWidth = 0;
    QString DataBaseName;
    QColor EditColor;
    QColor ColorOnFocus;

    QWidget* Owner() const { return m_owner; }
    // Text fields get the input method, figure fields and grids none;
    // controls tagged 100 keep theirs.
    void ApplyIme(const QString& imeName);

private:
    QWidget* m_owner;
};
