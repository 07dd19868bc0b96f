#pragma once

#include "reports/runtime/ReportRunTimeUnit.h"
#include "reports/store/SavePrintTableEditFormUnit.h"
#include "reports/store/TemplateStoreUnit.h"

#include "core/DMUnit.h"
#include "core/QXFunRecords.h"
#include "framework/forms/FormUnit.h"

#include <QColor>
#include <QFont>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QToolBar;
class TQXQuery;
class TReportControl;
class TReportScrollBox;
namespace db { class DataSet; class UpdateSql; }

// The font dialog of "字体...": the font chosen, with its colour where the
// dialog offers one (invalid otherwise); nothing when cancelled. Tests put
// their answers in its place.
struct TChosenFont {
    QFont Font;
    QColor Color;
};
using TFontChooser = std::function<std::optional<TChosenFont>(const QFont& initial, QWidget* owner)>;
// Installs a chooser and returns the one it replaces; an empty one puts the
// system's dialog back.
TFontChooser SetFontChooser(TFontChooser chooser);

// The template file the program was started with: the first argument Qt
// leaves; empty without one. Tests name one in its place (an empty source
// reads the command line again).
QString CommandLineTemplate();
void SetCommandLineTemplateSource(std::function<QString()> source);

// "报表设置": the window in which the user designs a template of the calling
// window, over the fields that window offers, and files it in the template
// folder, a template table or any file. The template chooser creates it,
// fills in the settings below, calls ReloadTemplate for a stored template
// and shows it modally; the designer previews and prints through its own
// run-time.
//
// Filing: a template tied to a file (FileMode, FileName) or to a stored
// template (Stored, PrintId). Save answers true only when the template was
// written; Saved stays false otherwise, so the closing question keeps the
// window. Into the database the title row and the template go together: in
// table mode in one transaction, in folder mode the file first.
class TCreportForm : public TForm {
    Q_OBJECT
public:
    explicit TCreportForm(QWidget* owner = nullptr);
    ~TCreportForm() override;

    // ---- set by the opener before showing ------------------------------------
    QString PrintIndex;
    QString PrintType;
    QString TemplateFolder;
    QString TemplateTable;
    QString PrintId;
    QString PrintName;
    QString DatabaseName = QString::fromLatin1(kDatabaseName);
    QString MasterDataSet;
    QString DetailDataSet;
    QString CompanyName;
    TPrintFieldsArray PrintFields;
    QPointer<db::DataSet> MasterQuery;
    // Passed on to the template list dialog.
    TTemplateListSettings ListSettings = TTemplateListSettings::FromRunContext();
    // How the run-time finds the datasets the set-data lines name.
    void SetDataSetResolver(TDataSetResolver resolver);

    // ---- state -----------------------------------------------------------------
    bool FileMode = true;
    QString FileName;
    bool Stored = false;
    bool Saved = true;
    int ZoomPercent = 100;

    // ---- what the opener calls ---------------------------------------------------
    // False, and nothing changed, for a file that is no template.
    bool OpenTemplateFile(const QString& fileName);
    // Opens the stored template PrintId; false, and nothing changed, when it
    // is missing or damaged.
    bool ReloadTemplate();
    bool Save();
    void ApplyZoom();

    // ---- controls ----------------------------------------------------------------
    TReportScrollBox* ScrollBox1;
    TReportControl* ReportControl1;
    QListWidget* MasterListBox;
    QListWidget* DetailListBox;
    QLabel* MasterLabel;
    QLabel* DetailLabel;
    QComboBox* fontbox;
    QComboBox* fontsize;
    QComboBox* CellDispFormt;
    QComboBox* Lsum;
    QAction* bold;
    QAction* italic;
    QAction* underline;
    QAction* left1;
    QAction* center1;
    QAction* right1;
    QAction* top1;
    QAction* medium1;
    QAction* bottom1;
    TQXQuery* Query;
    db::UpdateSql* UpdateSQL1;
    TReportRunTime* ReportRunTime1;

    QMenuBar* MainMenu1;
    QToolBar* ToolBar1;
    QToolBar* ToolBar2;
    // 文件(&F)
    QAction* FileOpen;
    QAction* FileClose;
    QAction* N29;
    QAction* FileSave;
    QAction* MarginSetting;
    QAction* FileExit;
    // 表格(&T)
    QAction* NewTable;
    QAction* InsertLine;
    QAction* AddLine;
    QAction* DeleteLine;
    QAction* InsertCell;
    QAction* AddCell;
    QAction* DeleteCell;
    QAction* CombineCells;
    QAction* VSplitCell;
    QAction* SplitCell;
    QAction* CellBorderLine;
    QAction* CellDiagonalLine;
    QAction* CellFont;
    QAction* CellColor;
    // Tool buttons of their own.
    QAction* PreviewBtn;
    QAction* PrintBtn;
    QAction* FillPictureBtn;
    QAction* ClearPictureBtn;
    QAction* FitBtn;
    QAction* ZoomInBtn;
    QAction* ZoomOutBtn;
    QAction* MasterFieldBtn;
    QAction* DetailFieldBtn;
    QAction* SplitCellBtn;  // hidden

    // ---- handlers ----------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FileOpenClick();
    void FileCloseClick();
    void N29Click();
    void FileSaveClick();
    void MarginSettingClick();
    void FileExitClick();
    void NewTableClick();
    void InsertLineClick();
    void AddLineClick();
    void DeleteLineClick();
    void InsertCellClick();
    void AddCellClick();
    void DeleteCellClick();
    void CombineCellsClick();
    void VSplitCellClick();
    void SplitCellClick();
    void CellBorderLineClick();
    void CellDiagonalLineClick();
    void CellFontClick();
    void CellColorClick();
    void PreviewBtnClick();
    void PrintBtnClick();
    void FillPictureBtnClick();
    void ClearPictureBtnClick();
    void FitBtnClick();
    void ZoomInBtnClick();
    void ZoomOutBtnClick();
    void MasterFieldBtnClick();
    void DetailFieldBtnClick();
    void FontChange();
    void AlignClick();
    void CellDispFormtChange();
    void LsumChange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // "另存为": true when the template was written.
    bool SaveAs();
    bool SaveToDatabase();
    bool SaveAsFile();
    // Writes the template to the stored place of PrintId.
    bool SaveStored();
    bool WriteFile(const QString& path);
    // The stored template's file written, after checking it is still what
    // the window read when `checked`; its stamp now. Throws the failure.
    TemplateStore::TStamp WriteStoredFile(const QString& path, bool checked);
    // The window no longer stands for what it was read from: the next save
    // asks where the template goes.
    void Untie();
    QByteArray TemplateBytes() const;
    // The run-time holds a copy of the template for preview and print.
    bool PrepareRunTime();
    // Zoom 100 %, placed.
    void ZoomTo(int percent);
    void PlaceControl();
    // The tool bar's font: the font box, the size box and the three styles.
    TLogFont ToolBarFont() const;
    void ApplyToolBarFont();
    // The text into LastSelectedCell and every selected cell, in the tool
    // bar's font.
    void PutText(const QString& text);
    void FieldButton(QListWidget* list, QChar open, QChar close);
    // LastSelectedCell, or the warning under `caption` and nullptr.
    TReportCell* RequireCell(const QString& caption, const QString& text);
    void Changed() { Saved = false; }
    void Connect(QAction* action, void (TCreportForm::*handler)());

    // What the window's template was read from, or last written to.
    TemplateStore::TStamp m_readStamp;
    TCheckDataArray m_checks;
    TInsertDataArray m_insertRules;
    TEditDataArray m_editRules;
    bool m_settingUp = true;
};
