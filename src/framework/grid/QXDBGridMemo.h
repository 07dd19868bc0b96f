#pragma once

#include "framework/controls/QXEditUnit.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>

// The picture held by a blob value (JPEG through the program's decoder,
// other formats through Qt); a null image when the bytes are none.
QImage PictureFromBytes(const QByteArray& bytes);

// A memo bound to a text field: read-only while no row is being edited;
// the text typed is written into the field when the dataset asks (before a
// post) and when the memo is left.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    db::DataSource* DataSource() const { return m_data.DataSource(); }
    void setDataSource(db::DataSource* source) { m_data.SetDataSource(source); }
    QString DataField() const { return m_data.DataField(); }
    void setDataField(const QString& name) { m_data.SetDataField(name); }
    TDBFieldLink& Data() { return m_data; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TDBFieldLink m_data;
};

// The picture of a blob field, scaled into the control.
class TDBImage : public QLabel {
    Q_OBJECT
public:
    explicit TDBImage(QWidget* parent = nullptr);

    db::DataSource* DataSource() const { return m_data.DataSource(); }
    void setDataSource(db::DataSource* source) { m_data.SetDataSource(source); }
    QString DataField() const { return m_data.DataField(); }
    void setDataField(const QString& name) { m_data.SetDataField(name); }
    const QImage& Picture() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPicture();

    TDBFieldLink m_data;
    QImage m_picture;
};

// The one window of the program that shows a whole memo or picture of a
// grid cell; created on first use and kept until the program ends.
class TFormMemo : public QDialog {
    Q_OBJECT
public:
    static TFormMemo* Instance();

    TDBMemo* DBMemo1;
    TDBImage* DBImage1;

private:
    explicit TFormMemo(QWidget* parent = nullptr);
};
