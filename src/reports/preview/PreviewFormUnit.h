#pragma once

#include "framework/forms/FormUnit.h"

#include <QByteArray>
#include <QList>

class QFrame;
class QLabel;
class QStatusBar;
class QToolButton;
class TReportControl;
class TReportScrollBox;

// What the preview asks of the run-time that owns it: printing the pages
// (with the print dialog), whether the last build ran to its end and the
// pages it built, the margins dialog that rebuilds them, and stopping the
// print job under way. TReportRunTime is the one source.
class TPreviewSource {
public:
    virtual ~TPreviewSource() = default;
    virtual bool Print(bool withDialog) = 0;
    virtual bool PagesBuilt() const = 0;
    virtual const QList<QByteArray>& Pages() const = 0;
    virtual bool ReloadPreview() = 0;
    virtual bool AbortPrinting() = 0;
};

// The page preview of filled templates: one page stream at a time in a
// report control drawn as printed, paged through, zoomed, printed and
// rebuilt with new margins by the run-time that owns it. It keeps its own
// copy of the page list, so that a rebuild by printing never leaves it
// showing pages that are gone; it takes the new list when the run-time has
// built one in full.
class TPreviewForm : public TForm {
    Q_OBJECT
public:
    TPreviewForm(TPreviewSource* runTime, QWidget* owner = nullptr);

    // ---- state ---------------------------------------------------------------
    const QList<QByteArray>& PageStreams() const { return m_pages; }
    int PageIndex = 1;  // from 1
    int PageCount = 1;
    int ZoomPercent = 75;
    bool Editable = false;
    bool ShowEditButton = false;

    // Takes the pages, shows the current one and shows the window modally.
    void PreviewPages(const QList<QByteArray>& pages);
    void SetPageStreams(const QList<QByteArray>& pages) { m_pages = pages; }
    void ShowPage();
    void SetPreviewMode(bool on);
    void SetEditable(bool on);
    void SetTemplateEditButton(bool on);
    // "第3／7页": the text of the status panel.
    QString StatusText() const;

    // ---- controls ------------------------------------------------------------
    QFrame* Panel1;  // the tool panel
    QToolButton* PrintBtn;
    QToolButton* SpeedButton1;  // 打印设置
    QToolButton* SpeedButton2;  // 中止打印
    QToolButton* SpeedButton3;  // 最适合的宿放比例
    QToolButton* SpeedButton4;  // 放大
    QToolButton* SpeedButton5;  // 缩小
    QToolButton* PrevPageBtn;
    QToolButton* NextPageBtn;
    QToolButton* But1;  // 第一页
    QToolButton* But2;  // 最后一页
    QToolButton* EditEptk;
    QToolButton* CloseBtn;
    TReportScrollBox* ScrollBox1;
    TReportControl* ReportControl1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel;

    // ---- handlers ------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void PrintBtnClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void PrevPageBtnClick();
    void NextPageBtnClick();
    void But1Click();
    void But2Click();
    void CloseBtnClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control at the zoom, then placed.
    void ApplyZoom();
    void Centre();

    TPreviewSource* m_runTime;
    QList<QByteArray> m_pages;
};
