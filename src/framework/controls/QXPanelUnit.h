#pragma once

#include <QColor>
#include <QFrame>
#include <QRect>
#include <QString>

enum TBorderLine { blNone, blRaised, blLowered };
enum TTextStyle { txNone, txLowered, txRaised };

// A panel with a drop shadow at its lower right, a one-pixel border line
// round its face and an embossed caption: the coloured header strip of the
// edit pop-ups. The strips outside face and shadow show the panel's Color.
class TQXPanel : public QFrame {
    Q_OBJECT
public:
    explicit TQXPanel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    TBorderLine BorderLine() const { return m_borderLine; }
    void setBorderLine(TBorderLine line);
    QColor Color() const;
    void setColor(const QColor& color);
    QColor Color_High() const { return m_high; }
    void setColor_High(const QColor& color);
    QColor Color_Low() const { return m_low; }
    void setColor_Low(const QColor& color);
    QColor FaceColor() const { return m_face; }
    void setFaceColor(const QColor& color);
    QColor ShadowColor() const { return m_shadow; }
    void setShadowColor(const QColor& color);
    // 0..10; values outside are brought to the nearer end.
    int ShadowWidth() const { return m_shadowWidth; }
    void setShadowWidth(int width);
    TTextStyle TextStyle() const { return m_textStyle; }
    void setTextStyle(TTextStyle style);

    // The shadow and the face for a panel of w by h pixels with a shadow of
    // s pixels (half of it rounded towards zero shifts both).
    static QRect ShadowRect(int w, int h, int s);
    static QRect FaceRect(int w, int h, int s);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    template <class T>
    void Set(T& member, const T& value) {
        if (member == value) return;
        member = value;
        update();
    }

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    TBorderLine m_borderLine = blRaised;
    QColor m_high;
    QColor m_low;
    QColor m_face;
    QColor m_shadow;
    int m_shadowWidth = 2;
    TTextStyle m_textStyle = txRaised;
};
