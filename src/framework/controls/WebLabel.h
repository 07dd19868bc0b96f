#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include <functional>

// The support link the about window's label shows until it sets its own.
inline constexpr const char* kWebLabelDefaultCaption = "MailTo:support@example.com";

// A label that opens its link (a web address or a "MailTo:" link) when
// clicked: red while the button is held, teal once the mouse has moved over
// it when hovering is on.
class TWebLabel : public QLabel {
    Q_OBJECT
public:
    explicit TWebLabel(QWidget* parent = nullptr);

    QString URLAdd;
    QColor ClickColor{255, 0, 0};
    QColor HoverColor{0, 128, 128};
    bool EnableHover = false;
    // The link could not be opened ("Unable to load browser").
    std::function<void(QObject* sender, const QString& message)> OnErrorLoading;
    std::function<void(QObject* sender)> OnHover;
    std::function<void()> OnClick;

    QColor FontColor() const;
    void setFontColor(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QColor m_saved;
};
