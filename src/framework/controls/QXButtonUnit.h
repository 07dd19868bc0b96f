#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFlags>
#include <QPixmap>

namespace QXButtonUnit {
// Caption position; the picture goes opposite to it.
enum TAlignment {
    alTopLeft,
    alTopCenter,
    alTopRight,
    alMiddleLeft,
    alMiddleCenter,
    alMiddleRight,
    alBottomLeft,
    alBottomCenter,
    alBottomRight
};
}  // namespace QXButtonUnit

enum TButtonBevel { bbLowered, bbNone, bbRaised };
enum TButtonStyles { bsAutoSize = 0x1, bsCenter = 0x2, bsStretch = 0x4, bsShowFocus = 0x8, bsShowKey = 0x10 };
Q_DECLARE_FLAGS(TButtonStyle, TButtonStyles)
Q_DECLARE_OPERATORS_FOR_FLAGS(TButtonStyle)

// Each of red, green and blue 64 up (capped at 255) or down (at 0).
QColor LighterColor(const QColor& color);
QColor DarkerColor(const QColor& color);

// An owner-drawn push button: a bevel in shades of its face colour, a
// picture and nine caption positions; the side buttons of the start panel.
// Space presses it, Enter clicks it, the caption's "&" letter is its key.
class TQXButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TQXButton(QWidget* parent = nullptr);

    QXButtonUnit::TAlignment Alignment() const { return m_alignment; }
    void setAlignment(QXButtonUnit::TAlignment alignment);
    TButtonBevel BevelStyle() const { return m_bevelStyle; }
    void setBevelStyle(TButtonBevel style);
    // At least 1.
    int BevelSize() const { return m_bevelSize; }
    void setBevelSize(int size);
    QColor Color() const { return m_color; }
    void setColor(const QColor& color);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);
    // Not below 0.
    int Spacing() const { return m_spacing; }
    void setSpacing(int spacing);
    TButtonStyle Style() const { return m_style; }
    void setStyle(TButtonStyle style);

    // 0 released, 1 pressed, 2 disabled.
    int ButtonState() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void AdjustSize();
    void DrawCaption(QPainter& p, int d, const QColor& color);

    QXButtonUnit::TAlignment m_alignment = QXButtonUnit::alMiddleCenter;
    TButtonBevel m_bevelStyle = bbRaised;
    int m_bevelSize = 2;
    QColor m_color;
    QPixmap m_picture;
    int m_spacing = 2;
    TButtonStyle m_style = TButtonStyle(bsCenter) | bsShowFocus | bsShowKey;
};
