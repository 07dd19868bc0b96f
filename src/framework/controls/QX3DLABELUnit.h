#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

enum TDrawType { dtNone, dtShadow, dtLightRaised, dtHeavyRaised, dtLightInsert, dtHeavyInsert };

// A label whose text is drawn shadowed, raised or inset; it sizes itself
// to its text with room for the effect.
class TCustomExtLabel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomExtLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // Left, right or centre.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool on);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);
    QColor Color() const;
    void setColor(const QColor& color);
    QWidget* FocusControl() const { return m_focusControl; }
    void setFocusControl(QWidget* control);
    TDrawType DrawType() const { return m_drawType; }
    void setDrawType(TDrawType type);
    QColor LightColor() const { return m_light; }
    void setLightColor(const QColor& color);
    QColor DarkColor() const { return m_dark; }
    void setDarkColor(const QColor& color);
    // -50..50; a value outside is ignored.
    int ShadowIndent() const { return m_shadowIndent; }
    void setShadowIndent(int indent);

    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

    // Draws (painter set) or measures (no painter) the caption in the
    // rectangle with the text flags; the rectangle the text takes.
    QRect DoDrawText(QPainter* painter, const QRect& rect, int flags) const;
    // With AutoSize: the size of the text plus room for the effect.
    void AdjustBounds();

protected:
    virtual void MouseEnter();
    virtual void MouseLeave();
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateShortcut();

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    bool m_transparent = false;
    QPointer<QWidget> m_focusControl;
    TDrawType m_drawType = dtLightRaised;
    QColor m_light{255, 255, 255};
    QColor m_dark{0, 0, 0};
    int m_shadowIndent = 2;
    int m_shortcut = 0;
};

class TQX3DLabel : public TCustomExtLabel {
    Q_OBJECT
public:
    using TCustomExtLabel::TCustomExtLabel;
};
