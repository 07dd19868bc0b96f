#pragma once

#include "reports/template/ReportModel.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

// The system colour number of the window text (COLOR_WINDOWTEXT behind the
// top bit), as the colour dialog hands over a text colour nobody chose.
inline constexpr TColor kWindowTextColor = 0x80000008;

// The colour dialog: the chosen colour, invalid when cancelled. Tests put
// their answers in its place.
using TColorChooser = std::function<QColor(const QColor& initial, QWidget* owner)>;
// Installs a chooser and returns the one it replaces; an empty one puts the
// system's dialog back.
TColorChooser SetColorChooser(TColorChooser chooser);
QColor ChooseColor(const QColor& initial, QWidget* owner);

// 0x00BBGGRR of a colour.
TColor ColorRefOf(const QColor& color);

// "颜色设置": the text and background colour of the selected cells, shown on
// a sample panel. A colour not chosen stays at window text on white.
class TColorForm : public QDialog {
    Q_OBJECT
public:
    explicit TColorForm(QWidget* owner = nullptr);

    TColor TextColor() const { return m_textColor; }
    TColor BackColor() const { return m_backColor; }

    void ForeColorClick();
    void BackColorClick();

    QLabel* Panel1;
    QPushButton* ForeColorButton;
    QPushButton* BackColorButton;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void ShowColors();

    TColor m_textColor = kWindowTextColor;
    TColor m_backColor = 0xFFFFFF;
};
