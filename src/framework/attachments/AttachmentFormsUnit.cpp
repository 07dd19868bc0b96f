/*
 * Runs the list of an owner's attachments and the window that edits one of them, both driven by a
 * profile that supplies table, columns and texts. FormCreate turns the profile into field
 * descriptions, SQL and a uniqueness check; FormShow then applies what the opener handed over and
 * loads the owner's rows. The edit window works on the list's own query through a pointer, so both
 * share one current row and one editing state. Choosing a file leaves a pending copy beside the
 * changed row, and saving the row settles both. Viewing and exporting take one path for both
 * windows.
 */
#include "AttachmentFormsUnit.h"

#include "framework/search/ChoiceUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "ShowPictureFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"

#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kListWidth = 769;
constexpr int kEditHeaderWidth = 793;

// The result keeps the profile's column order, because the width rule below depends on a column's
// position.
TFieldsDataArray FieldDescriptions(const TAttachmentProfile& p) {
    TFieldsDataArray fields(int(p.Columns.size()));
    for (int i = 0; i < p.Columns.size(); ++i) {
        const TAttachmentColumn& c = p.Columns[i];
        fields[i].FieldName = c.FieldName;
        // A column without a caption shows its field name, as the owner and identifier columns of
        // the standard set do.
        fields[i].DisplayName = c.Caption.isEmpty() ? c.FieldName : c.Caption;
        fields[i].FieldKind = c.FieldKind;
        fields[i].FindKind = c.FindKind;
        fields[i].Required = c.Required;
        fields[i].Visible = c.Visible;
        // Display widths in characters: names and notes wide, the rest narrow.
        const bool wide = c.FieldKind == QLatin1String("C") && (i < 3 || c.FieldName == QLatin1String("NOTE"));
        // With the standard columns the order (index 0, kind N) gets 10, the title and NOTE 30,
        // CREATE_NAME at index 3 gets 10, and the hidden owner and identifier get -2.
        fields[i].Width = !c.Visible ? -2 : wide ? 30 : 10;
    }
    return fields;
}

// Every stored column is written; a row is found by its owner and identifier.
void SetStatements(db::UpdateSql* update, const TAttachmentProfile& p) {
    // One list feeds both the update and the insert, so column names and parameters cannot drift
    // apart. A column added here must exist in the table of each profile.
    QStringList columns{p.IdColumn,           p.OwnerColumn,          p.TitleColumn,
                        p.OrderColumn,        QStringLiteral("NOTE"), QStringLiteral("CREATE_NAME"),
                        QStringLiteral("CREATE_DATE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")};
    QStringList sets, values;
    for (const QString& c : columns) {
        sets << c + QStringLiteral(" = :") + c;
        values << QLatin1Char(':') + c;
    }
    // The key parameters carry the OLD_ prefix to keep them apart from the new values in the set
    // list, which includes the same two columns. With OwnerColumn X and IdColumn Y this gives
    // "where X = :OLD_X AND Y = :OLD_Y".
    const QString key = QStringLiteral("where %1 = :OLD_%1 AND %2 = :OLD_%2").arg(p.OwnerColumn, p.IdColumn);
    update->ModifySQL = {QStringLiteral("update ") + p.Table + QStringLiteral(" set ") + sets.join(QStringLiteral(", ")),
                         key};
    update->InsertSQL = {QStringLiteral("insert into ") + p.Table + QStringLiteral(" (") +
                             columns.join(QStringLiteral(", ")) + QLatin1Char(')'),
                         QStringLiteral("values (") + values.join(QStringLiteral(", ")) + QLatin1Char(')')};
    update->DeleteSQL = {QStringLiteral("delete from ") + p.Table + QLatin1Char(' ') + key};
}

// The select text stops after WHERE; the condition is described separately by Fields[0], which
// names the identifier as both field and column. A row that is found means failure, so the message
// reports a duplicate number.
TCheckDataArray UniqueIdCheck(const TAttachmentProfile& p) {
    TCheckDataArray checks(1);
    TCheckData& c = checks[0];
    c.SelectText = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(p.IdColumn, p.Table);
    c.TriggerField = p.IdColumn;
    c.Fields[0].FieldName = c.Fields[0].ColumnName = p.IdColumn;
    c.Fields[0].FieldKind = QStringLiteral("C");
    c.FailWhenFound = true;
    c.Message = QStringLiteral("纪录编号重复");
    return checks;
}

// Fills just the three members the rules have in common; prefix, digits and condition are set by
// the caller where a rule needs them.
TInsertData InsertRule(const QString& field, const char* kind, const QString& value = QString()) {
    TInsertData r;
    r.FieldName = field;
    r.Kind = QString::fromLatin1(kind);
    r.Value = value;
    return r;
}

// The owner's identifier is bound, never written into the SQL text.
void SetValueRules(TQXQuery* q, const TAttachmentProfile& p, const QString& ownerId) {
    // Four standard rules take indexes 0 to 3 and the profile's extra ones follow from 4. Two
    // extra values give an array of six, the last at index 5, so a further standard rule must
    // raise both this 4 and the offset in the loop.
    TInsertDataArray inserts(4 + int(p.ExtraInsertValues.size()));
    inserts[0] = InsertRule(QStringLiteral("CREATE_NAME"), "A", RunContext.UserName);
    inserts[1] = InsertRule(QStringLiteral("CREATE_DATE"), "A", RunContext.Today);
    inserts[2] = InsertRule(p.IdColumn, "T");
    inserts[2].Prefix = p.Prefix;
    inserts[2].Digits = 12;
    inserts[3] = InsertRule(p.OrderColumn, "C");
    // Ties the order rule to this owner's rows, so other owners' attachments in the same table do
    // not count.
    inserts[3].Condition = {p.OwnerColumn + QStringLiteral(" = ?"), {ownerId}};
    for (int i = 0; i < p.ExtraInsertValues.size(); ++i) {
        const TAttachmentInsertValue& v = p.ExtraInsertValues[i];
        // With FromOwner set, the rule's own Value is ignored.
        inserts[4 + i] = InsertRule(v.Column, "A", v.FromOwner ? ownerId : v.Value);
    }
    q->SetInsertData(inserts);
    TEditDataArray edits(2);
    edits[0] = {QStringLiteral("EDIT_NAME"), QString(), RunContext.UserName};
    edits[1] = {QStringLiteral("EDIT_DATE"), QString(), RunContext.Today};
    q->SetEditData(edits);
}

QLabel* HeaderLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Label_Header"));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace

// ---- view or export ------------------------------------------------------------

void ViewOrExportAttachment(QWidget* owner, TQXQuery& query, const TAttachmentProfile& p,
                            const TAttachmentStore& store, bool fromEditWindow) {
    // The reference stays valid throughout, since the texts are static objects.
    const TAttachmentTexts& t = p.Texts();
    // The title is read only from an open query with a row; otherwise it stays empty and takes the
    // same exit as a row without a file.
    const bool none = !query.Active() || query.IsEmpty();
    const QString title = none ? QString() : query.FieldByName(p.TitleColumn)->AsString();
    if (title.isEmpty()) {
        // The document variant has no text here and so ends silently, while the picture variant
        // tells the user that nothing is stored.
        if (!t.NothingToView.isEmpty()) QXFun::ShowPrompt(t.NothingToView);
        return;
    }
    // The answer is the position of the chosen entry, not its meaning, so the order of the two
    // texts must match ViewFirst.
    const int choice = t.ViewFirst ? ChooseQueryOf2(t.ViewChoice, t.ExportChoice, QStringLiteral("操作选择窗口"))
                                   : ChooseQueryOf2(t.ExportChoice, t.ViewChoice, QStringLiteral("操作选择窗口"));
    if (choice == 0) return;
    // Turns the position back into an action. Pictures have ViewFirst true, so choice 1 gives true
    // == true, a view. Documents have it false, so choice 1 gives true == false, an export, and
    // choice 2 gives false == false, a view.
    const bool view = (choice == 1) == t.ViewFirst;
    // The stored file is looked up by the row's identifier; the title serves just as the name
    // shown and proposed.
    const QString id = query.FieldByName(p.IdColumn)->AsString();
    const QString missing = Quoted(title) + t.Missing;
    if (!view) {
        TFileChoice c;
        c.Kind = TFileChoiceKind::Save;
        c.Owner = owner;
        c.Proposed = title;
        c.AskOverwrite = false;
        const QString target = ChooseFile(c);
        if (target.isEmpty()) return;
        switch (store.Export(id, target)) {
        case TAttachmentStore::TCopyOut::Missing:
            QXFun::ShowPrompt(missing);
            return;
        case TAttachmentStore::TCopyOut::Failed:
            // The document variant words this failure differently in the two windows, hence the
            // flag from the caller.
            QXFun::ShowPrompt(fromEditWindow ? t.ExportFailedEdit : t.ExportFailedList);
            return;
        case TAttachmentStore::TCopyOut::Done:
            QXFun::ShowPrompt(t.ExportDone + target);
            return;
        }
        // Keeps an export from running on into the viewing code below, whatever the switch did.
        return;
    }
    QString copy;
    // The viewer gets a copy whose path comes back in the last argument, so the file in the store
    // is not the one that is opened.
    switch (store.ViewingCopy(id, title, copy)) {
    case TAttachmentStore::TCopyOut::Missing:
        QXFun::ShowPrompt(missing);
        return;
    case TAttachmentStore::TCopyOut::Failed:
        QXFun::ShowPrompt(t.ViewCopyFailed);
        return;
    case TAttachmentStore::TCopyOut::Done:
        break;
    }
    // Pictures appear in the program's own window under their title; documents are opened through
    // a file URL.
    if (p.Variant == TAttachmentVariant::Picture) LoadPictureFile(QStringLiteral("图片显示窗口"), copy, title);
    else OpenUrl(QUrl::fromLocalFile(copy));
}

// ---- the list ------------------------------------------------------------------------

TSelectAttachmentForm::TSelectAttachmentForm(const TAttachmentProfile& profile, QWidget* owner)
    : TQXAppPopForm(owner), m_profile(profile) {
    setObjectName(QStringLiteral("SelectAttachmentForm"));
    resize(kListWidth, 460);
    Label_Header = HeaderLabel(Panel1);
    // Index 0 puts the header above what the base class already placed in the panel. The cast is
    // unchecked, so Panel1 must keep a QVBoxLayout.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, Label_Header);
    // Under this policy Qt emits customContextMenuRequested instead of calling the widget's
    // context menu handler, and the connection below turns that signal into the right-click
    // action.
    DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid, &QWidget::customContextMenuRequested, this,
            [this] { RunGuarded(this, [this] { DBGridMouseDown(Qt::RightButton); }); });
}

// Sets up what depends on the profile alone. The owner is not known yet, because the opener fills
// HandOver after the form has been created.
void TSelectAttachmentForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    setWindowTitle(m_profile.Titled(m_profile.ListCaption));
    const TFieldsDataArray fields = FieldDescriptions(m_profile);
    // Query and grid receive the same descriptions, so the names, kinds and widths they work with
    // agree.
    Query->SetFieldsData(fields);
    DBGrid->SetFieldsData(fields);
    Query->SetCheckData(UniqueIdCheck(m_profile));
    Query->SetTableName(m_profile.Table);
    SetStatements(UpdateSQL1, m_profile);
    // These four values are what the grid is given about its layout: the form, the layout table,
    // the database and the user.
    DBGrid->FormName = m_profile.FormKey;
    DBGrid->LayoutTable = m_profile.LayoutTable;
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
    // The view button stands in the find button's place and follows it.
    button_find->setText(m_profile.Texts().ViewButton);
    Button_Print->hide();
    // Hidden, yet F3 still confirms (FormKeyDown).
    button_Ok->hide();
}

void TSelectAttachmentForm::FormShow() {
    // The opener's rights, as handed: the list names no rights group.
    Rights = TQXRights();
    // The one change flag becomes Rights.Add, which the add, edit and delete handlers of both
    // windows test.
    Rights.Add = HandOver.MayChange;
    Rights.Print = HandOver.MayPrint;
    Rights.Verify = HandOver.MayVerify;
    TQXAppPopForm::FormShow();
    // The insert rules contain the owner's identifier, so they wait until the hand-over is filled,
    // and they are in place before a row can be added.
    SetValueRules(Query, m_profile, HandOver.OwnerId);
    Label_Header->setText(HeaderText());
    LoadFiles();
}

QString TSelectAttachmentForm::HeaderText() const { return AttachmentHeader(m_profile, HandOver.HeaderTexts); }

// The old result is closed before the statement and its parameter are replaced. Rows with equal
// order numbers are sorted by title.
void TSelectAttachmentForm::LoadFiles() {
    Query->CloseQuery();
    Query->SetSQLText(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3,%4")
                          .arg(m_profile.Table, m_profile.OwnerColumn, m_profile.OrderColumn, m_profile.TitleColumn));
    Query->SetParams({HandOver.OwnerId});
    Query->OpenQuery();
}

void TSelectAttachmentForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_F3) {
        // The key is passed by reference, so the caller sees it as used up. During an edit F3 is
        // swallowed as well, but confirms nothing.
        key = 0;
        if (!Query->Editing()) button_OkClick();
        return;
    }
    TQXAppPopForm::FormKeyDown(key, shift);
}

// An override must return a newly allocated window, since OpenEditForm takes ownership of it and
// deletes it after the modal run.
TEditAttachmentForm* TSelectAttachmentForm::NewEditForm() {
    return TForm::Create<TEditAttachmentForm>(m_profile, this);
}

// Everything is handed over before ShowModal, because the edit window's FormShow reads the header
// and the start mode. The query is shared by pointer and remains the list's; rights and store are
// assigned as values.
void TSelectAttachmentForm::OpenEditForm(TStart start) {
    std::unique_ptr<TEditAttachmentForm> edit(NewEditForm());
    edit->DataSet = Query;
    edit->Rights = Rights;
    edit->OwnerId = HandOver.OwnerId;
    edit->HeaderText = HeaderText();
    edit->Store = Store;
    edit->Start = start == TStart::Add ? TEditAttachmentForm::TStart::Add : TEditAttachmentForm::TStart::Edit;
    edit->ShowModal();
}

void TSelectAttachmentForm::button_addClick() {
    if (!Rights.Add) Abort();
    OpenEditForm(TStart::Add);
}

void TSelectAttachmentForm::button_editClick() {
    // The right is tested before the empty list, so a user who may not edit gets no prompt about
    // missing rows.
    if (!Rights.Add) Abort();
    if (Query->IsEmpty()) {
        QXFun::ShowPrompt(m_profile.Titled(m_profile.EmptyListMessage));
        return;
    }
    OpenEditForm(TStart::Edit);
}

void TSelectAttachmentForm::button_deleteClick() {
    if (!Rights.Add) Abort();
    DeleteAttachmentRow(*Query, m_profile, Store, true);
}

void TSelectAttachmentForm::button_findClick() { OpenOrExportFile(); }
void TSelectAttachmentForm::DBGridDblClick() { OpenOrExportFile(); }

void TSelectAttachmentForm::OpenOrExportFile() {
    // While a row is being edited the list neither views nor exports, as its title may not be
    // saved yet.
    if (Query->Editing()) return;
    ViewOrExportAttachment(this, *Query, m_profile, Store, false);
}

void TSelectAttachmentForm::DBGridMouseDown(Qt::MouseButton button) {
    if (button == Qt::RightButton) DBGrid->RestoreUserDefaults();
}

// ---- the edit window -------------------------------------------------------------------

TEditAttachmentForm::TEditAttachmentForm(const TAttachmentProfile& profile, QWidget* owner)
    : TQXBasePopEditShowForm(owner), m_profile(profile) {
    setObjectName(QStringLiteral("EditAttachmentForm"));
    auto* grid = new QGridLayout(Panel1);
    Label_Header = HeaderLabel(Panel1);
    Label_Header->setMinimumWidth(kEditHeaderWidth);
    grid->addWidget(Label_Header, 0, 0, 1, 2);

    auto caption = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, Panel1);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    QXDBComboEdit1 = new TQXDBComboEdit(Panel1);
    QXDBComboEdit1->setObjectName(QStringLiteral("QXDBComboEdit1"));
    QXDBComboEdit1->setDataSource(DS);
    QXDBComboEdit1->setDataField(m_profile.TitleColumn);
    // Filled only by storing a file, never typed into.
    QXDBComboEdit1->setDirectInput(false);
    QXDBComboEdit1->setButtonHint(QStringLiteral("电子文件选择"));
    // One button serves two purposes; the click handler decides by the editing state at that
    // moment.
    QXDBComboEdit1->OnButtonClick = [this](QObject*) { RunGuarded(this, [this] { QXDBComboEdit1ButtonClick(); }); };
    // Lets eventFilter see the box's key presses before the box does.
    QXDBComboEdit1->installEventFilter(this);
    QXDBEdit_NOTE = new TQXDBEdit(Panel1);
    QXDBEdit_NOTE->setObjectName(QStringLiteral("QXDBEdit_NOTE"));
    QXDBEdit_NOTE->setDataSource(DS);
    QXDBEdit_NOTE->setDataField(QStringLiteral("NOTE"));
    QXDBEdit_NOTE->setMaxLength(255);
    QXDBEdit_ORDER = new TQXDBEdit(Panel1);
    QXDBEdit_ORDER->setObjectName(QStringLiteral("QXDBEdit_ORDER"));
    QXDBEdit_ORDER->setDataSource(DS);
    QXDBEdit_ORDER->setDataField(m_profile.OrderColumn);
    QXDBEdit_ORDER->setEditType(etInteger);
    QXDBEdit_ORDER->setMaxLength(m_profile.OrderLength);

    grid->addWidget(caption(m_profile.Texts().TitleCaption, "Label_Title"), 1, 0);
    grid->addWidget(QXDBComboEdit1, 1, 1);
    grid->addWidget(caption(QStringLiteral("备注"), "Label_Note"), 2, 0);
    grid->addWidget(QXDBEdit_NOTE, 2, 1);
    grid->addWidget(caption(QStringLiteral("序号"), "Label_Order"), 3, 0);
    grid->addWidget(QXDBEdit_ORDER, 3, 1);
    grid->setColumnStretch(1, 1);

    Button_Print->hide();
    button_Ok->hide();
    setWindowTitle(m_profile.Titled(m_profile.EditCaption));
}

// Start works once: it triggers the add or edit and is then cleared, so showing the window again
// does not begin another one.
void TEditAttachmentForm::FormShow() {
    TQXBasePopEditShowForm::FormShow();
    move(x(), 50);
    Label_Header->setText(HeaderText);
    if (Start == TStart::Add) Button_addClick();
    else if (Start == TStart::Edit) button_editClick();
    Start = TStart::None;
    // The requested add or edit may not have led to an editing state, so the focus moves to the
    // title box just when it did.
    if (DataSet && DataSet->Editing()) QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

bool TEditAttachmentForm::eventFilter(QObject* watched, QEvent* event) {
    // During an edit the key goes on to the box itself, which then handles Alt+Down.
    if (watched == QXDBComboEdit1 && event->type() == QEvent::KeyPress && DataSet && !DataSet->Editing()) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier)) {
            RunGuarded(this, [this] { OpenOrExportFile(); });
            // Returning true stops the event here, so the box does not get it too.
            return true;
        }
    }
    return TQXBasePopEditShowForm::eventFilter(watched, event);
}

void TEditAttachmentForm::Button_addClick() {
    if (!Rights.Add) Abort();
    TQXBasePopEditShowForm::Button_addClick();
    // The owner is written after the base handler has started the new row; done earlier, it would
    // land on the row that was current before.
    DataSet->FieldByName(m_profile.OwnerColumn)->SetAsString(OwnerId);
}

void TEditAttachmentForm::button_editClick() {
    if (!Rights.Add) Abort();
    TQXBasePopEditShowForm::button_editClick();
    if (DataSet->Editing()) QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

void TEditAttachmentForm::button_deleteClick() {
    if (!Rights.Add) Abort();
    // The lines below use DataSet without testing it again, so they rely on Abort not returning.
    if (!DataSet || !DataSet->Active()) Abort();
    if (!DataSet->IsEmpty()) DeleteAttachmentRow(*DataSet, m_profile, Store, true);
    // If the deletion leaves the row in editing state, a pending copy survives; otherwise it is
    // dropped.
    DropPendingUnlessEditing();
}

void TEditAttachmentForm::button_cancelClick() {
    TQXBasePopEditShowForm::button_cancelClick();
    DropPendingUnlessEditing();
}

// A window is also activated in the middle of an edit, for example when a dialog closes. The
// editing test inside the call keeps the pending copy then.
void TEditAttachmentForm::FormActivate() {
    TQXBasePopEditShowForm::FormActivate();
    DropPendingUnlessEditing();
}

void TEditAttachmentForm::DropPendingUnlessEditing() {
    // A missing data set counts as not editing.
    if (!DataSet || !DataSet->Editing()) m_pending.reset();
}

void TEditAttachmentForm::button_saveClick() {
    if (DataSet && DataSet->Editing()) {
        // What the boxes show counts, as the save itself would take it.
        DataSet->UpdateRecord();
        // A title of blanks counts as empty. The check comes before the focus leaves the inputs,
        // so the user stays in the edit and can choose a file.
        if (DataSet->FieldByName(m_profile.TitleColumn)->AsString().trimmed().isEmpty()) {
            QXFun::ShowPrompt(m_profile.Texts().NoFileName);
            QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Takes the focus off the input boxes before the row is saved.
    Panel2->setFocus(Qt::OtherFocusReason);
    if (!DataSet || !DataSet->Active()) Abort();
    if (!DataSet->Editing()) return;
    // The pending copy goes along with the row, so both are settled in one call. A failed rename
    // is the one outcome reported here.
    if (SaveStoredRow(*DataSet, m_profile, m_pending) == TStoreOutcome::RenameFailed)
        QXFun::ShowError(m_profile.Texts().StoreFailed);
}

void TEditAttachmentForm::QXDBComboEdit1ButtonClick() {
    if (DataSet && DataSet->Editing()) StoreFile();
    else OpenOrExportFile();
}

void TEditAttachmentForm::OpenOrExportFile() {
    if (!DataSet) return;
    ViewOrExportAttachment(this, *DataSet, m_profile, Store, true);
}

// Each check that fails returns before StoreIntoRow, so the row and any earlier pending copy stay
// as they were.
void TEditAttachmentForm::StoreFile() {
    TQXQuery* q = DataSet;
    if (!q || !q->Editing() || !Rights.Add) return;
    const TAttachmentTexts& t = m_profile.Texts();
    const QString oldTitle = q->FieldByName(m_profile.TitleColumn)->AsString();
    // The question appears when the row already names a file; a new row goes straight to the file
    // dialog.
    if (!oldTitle.isEmpty() && !QXFun::AskYesNo(t.ReplaceBefore + Quoted(oldTitle) + t.ReplaceAfter)) return;

    TFileChoice choice;
    choice.Kind = TFileChoiceKind::Open;
    choice.Owner = this;
    choice.Filter = t.OpenFilter;
    const QString path = ChooseFile(choice);
    if (path.isEmpty()) return;
    const QString ownName = AttachmentNames::OwnName(path);
    if (ownName.isEmpty()) {
        QXFun::ShowPrompt(t.NoFileName);
        return;
    }
    // The dialog's filter is no guarantee of the file's type, so the name is checked again for
    // pictures.
    if (m_profile.Variant == TAttachmentVariant::Picture && !AttachmentNames::IsPictureName(ownName)) {
        QXFun::ShowPrompt(PictureFormatPrompt());
        return;
    }
    // The store folder must exist before the file is copied into it.
    if (!Store.EnsureFolder()) {
        QXFun::ShowPrompt(QStringLiteral("文件夹 ") + QDir::toNativeSeparators(Store.Folder()) +
                          QStringLiteral(" 建立过程发生错误"));
        return;
    }
    if (StoreIntoRow(*q, m_profile, Store, path, ownName, m_pending) == TStoreOutcome::Stored) {
        // The edit ends only by saving the title, which puts the file in place.
        button_cancel->setEnabled(false);
        return;
    }
    QXFun::ShowError(t.StoreFailed);
}
