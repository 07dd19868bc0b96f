#pragma once

#include "AttachmentProfileUnit.h"
#include "AttachmentStoreUnit.h"
#include "framework/forms/QXAppPopFormUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"

class QLabel;
class TQXDBComboEdit;
class TQXDBEdit;

// The list and edit windows of every attachment member, written once over
// the member's profile. A member's windows are thin subclasses that give
// the profile and their class name; a member without its own classes runs
// these as they are.

class TEditAttachmentForm;

// The owner's attachments: added, edited and deleted through the edit
// window over this list's query, viewed and exported from the list.
class TSelectAttachmentForm : public TQXAppPopForm {
    Q_OBJECT
public:
    TSelectAttachmentForm(const TAttachmentProfile& profile, QWidget* owner = nullptr);

    const TAttachmentProfile& Profile() const { return m_profile; }
    // Set by the opener before the window shows.
    TAttachmentHandOver HandOver;
    TAttachmentStore Store;

    QLabel* Label_Header;

    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_findClick() override;
    void DBGridDblClick() override;
    void DBGridMouseDown(Qt::MouseButton button);

    // Closes the query and opens it on the owner's rows.
    void LoadFiles();
    void OpenOrExportFile();
    QString HeaderText() const;

protected:
    // The member's edit window; the plain one unless the member has its own.
    virtual TEditAttachmentForm* NewEditForm();

private:
    enum class TStart { Add, Edit };
    void OpenEditForm(TStart start);

    TAttachmentProfile m_profile;
};

// One attachment row of the list's query: the title box stores a file while
// the row is added or edited and views or exports it otherwise.
class TEditAttachmentForm : public TQXBasePopEditShowForm {
    Q_OBJECT
public:
    TEditAttachmentForm(const TAttachmentProfile& profile, QWidget* owner = nullptr);

    const TAttachmentProfile& Profile() const { return m_profile; }

    enum class TStart { None, Add, Edit };
    // Set by the list before the window shows.
    QString OwnerId;
    QString HeaderText;
    TStart Start = TStart::None;
    TAttachmentStore Store;

    QLabel* Label_Header;
    TQXDBComboEdit* QXDBComboEdit1;
    TQXDBEdit* QXDBEdit_NOTE;
    TQXDBEdit* QXDBEdit_ORDER;

    void FormShow() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void FormActivate() override;
    void QXDBComboEdit1ButtonClick();

    void StoreFile();
    void OpenOrExportFile();

protected:
    // Outside editing the title box's button is off, and with it the box's
    // own Alt+Down; the key is taken here then.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A copy stored in this edit goes in place only once the row's save
    // committed; an edit that ends otherwise drops it.
    void DropPendingUnlessEditing();

    TAttachmentProfile m_profile;
    std::unique_ptr<TPendingFile> m_pending;
};

// View or export of the query's current row, as both windows run it; the
// export failure text is the edit window's or the list's.
void ViewOrExportAttachment(QWidget* owner, TQXQuery& query, const TAttachmentProfile& profile,
                            const TAttachmentStore& store, bool fromEditWindow);

// Creates the list for the hand-over, shows it modally and frees it.
template <class List>
void ShowAttachmentList(QWidget* owner, const TAttachmentHandOver& handOver) {
    std::unique_ptr<List> list(TForm::Create<List>(owner));
    list->HandOver = handOver;
    if (handOver.FixedHeight > 0) list->setFixedHeight(handOver.FixedHeight);
    list->ShowModal();
}
