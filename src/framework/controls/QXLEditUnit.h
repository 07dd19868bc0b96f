#pragma once

#include "QXEditUnit.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>

// The caption-button twins of the button edits: the "button" is a fixed
// caption at the right edge of the field (the "%" of a percentage), for
// display only. They share the key filter and focus colour of the typed
// edits (with a time filter besides), but leave the input method alone.
class TQXLCustomComboEdit : public TButtonEditBase {
    Q_OBJECT
    Q_PROPERTY(QXEditUnit::TEditTypes EditType READ EditType WRITE setEditType)
public:
    explicit TQXLCustomComboEdit(QWidget* parent = nullptr);

    QString ButtonCaption() const { return m_label->text(); }
    void setButtonCaption(const QString& caption);
    QString ButtonHint() const { return m_label->toolTip(); }
    void setButtonHint(const QString& hint) { m_label->setToolTip(hint); }
    QFont ButtonFont() const { return m_label->font(); }
    void setButtonFont(const QFont& font);
    void setButtonColor(const QColor& color);

    QLabel* Caption() const { return m_label; }

    TQXControlKind ControlKind() const override { return TQXControlKind::CaptionComboEdit; }

protected:
    bool PlaceButton(const QRect& area) override;
    int ContentWidth() const override;

private:
    QLabel* m_label;
};

// The key filter of the caption twins: that of the typed edits, and for
// etTime only backspace, Enter, the digits and ":".
QChar FilterCaptionEditKey(TEditTypes type, QChar key, const QString& text, bool selectedFromStart, int& maxLength);

class TQXLComboEdit : public TQXLCustomComboEdit {
    Q_OBJECT
public:
    explicit TQXLComboEdit(QWidget* parent = nullptr) : TQXLCustomComboEdit(parent) {}
};

// The caption twin bound to a field; the windows place it as a percentage
// field (etFloat, caption "%", caption width 6, window-coloured caption).
class TQXLDBComboEdit : public TDBButtonEdit<TQXLCustomComboEdit, TQXLDBComboEdit> {
    Q_OBJECT
public:
    explicit TQXLDBComboEdit(QWidget* parent = nullptr) : TDBButtonEdit(parent, this) {}
};
