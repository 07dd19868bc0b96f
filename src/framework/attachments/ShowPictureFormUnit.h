#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QFrame;
class QLabel;

// Where a picture of `picture` size lies in a panel of `panel` size: shrunk
// to the panel's width and to its height less 30 pixels where it is larger,
// then centred (the 30 pixels kept off the height). Halves round to even.
QRect FitPictureRect(const QSize& picture, const QSize& panel);

// Shows one picture file, fitted to the maximised window, and lets the user
// drag it about with the left button.
class TShowPictureForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowPictureForm(QWidget* parent = nullptr);

    // Loads the picture at `path`; `name` decides the type by its extension
    // (attachments are stored without one): BMP and PNG, JPG and JPEG. Any
    // other extension loads nothing and still succeeds. A picture that cannot
    // be read shows "图形文件装载过程发生错误" and answers false.
    bool LoadPicture(const QString& path, const QString& name);

    void FormShow();
    void Label1MouseDown(Qt::MouseButton button, const QPoint& pos);
    void Label1MouseMove(const QPoint& pos);
    void Label1MouseUp(Qt::MouseButton button, const QPoint& pos);

    bool Dragging() const { return m_dragging; }

    QFrame* Panel1;
    QLabel* Image1;
    QLabel* Label1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OverPicture(const QPoint& pos) const;
    void FitPicture();

    QSize m_pictureSize;
    bool m_dragging = false;
    // Once the user has moved the picture, a resize no longer refits it.
    bool m_moved = false;
    QPoint m_dragStart;
    QPoint m_pictureStart;
};

// Shows the picture file in the viewer, modally, under the caption; `name`
// (the attachment's own file name) tells its type. A picture that cannot be
// read shows the viewer's prompt, then "图片文件打开错误", and no viewer;
// false then. Another type than the viewer's shows an empty viewer.
bool LoadPictureFile(const QString& caption, const QString& path, const QString& name);
