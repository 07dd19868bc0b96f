/*
 * Lets the user choose a folder by walking a list that mixes the path down from the volume root
 * with the subfolders of the folder that is open. SetDirectory is the central step: the
 * constructor, a drive choice and an activated row call it, and it sets m_directory, matches the
 * drive list and has FillList rebuild the rows. The rows carry their full path as item data, and
 * ShowCurrentPath copies the current row's path into the edit. Highlighting a row therefore
 * changes the edit only, while m_directory changes when a folder is opened.
 */
#include "OpenDirFormUnit.h"

#include "core/QXFun.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Item data written by FillList: the full path, read by ItemPath and on activation, and the depth,
// read by the delegate. The row's visible text is only the folder's name, so it cannot serve as a
// path.
constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 12;

// Indents each row by its depth below the volume root, so the list reads as
// the path down to the current folder with the subfolders beneath it.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the left edge of a copied rectangle moves, so a row at depth 3 starts 36 pixels in and
    // still ends at the same right edge.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.adjust(index.data(kDepthRole).toInt() * kIndentPixels, 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

// dirName() is empty for "/", so a root row shows its path instead.
QString RowName(const QDir& dir) { return dir.isRoot() ? dir.absolutePath() : dir.dirName(); }

// The volume among `roots` holding `folder`: the longest root that is a
// prefix of it.
int VolumeIndex(const QStringList& roots, const QString& folder) {
    // With roots "/" and "/home", the folder "/home/ann" matches both, and "/home/" (6 characters)
    // beats "/" (1), giving index 1. The result is -1 when no root matches.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < roots.size(); ++i) {
        QString root = roots[i];
        // Both sides end in a slash before they are compared, so that "/home" does not match
        // "/homework".
        if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
        const QString f = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (f.startsWith(root) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

}  // namespace

QStringList FolderPickerVolumes() {
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives()) roots << drive.absoluteFilePath();
    QStringList mounted;
    // One path can be reported by several mounts and can also be among the drives, hence the two
    // contains() checks.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()) &&
            !mounted.contains(volume.rootPath()))
            mounted << volume.rootPath();
    // Only the mounted volumes are sorted; the drives keep the system's order and stay in front.
    mounted.sort();
    return roots + mounted;
}

TDirOpenForm::TDirOpenForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("DirOpenForm"));
    setWindowTitle(QStringLiteral("选择要保存的目录"));
    setFixedSize(430, 222);

    GroupBoxSearch = new QGroupBox(QStringLiteral("目录搜寻"), this);
    GroupBoxSearch->setObjectName(QStringLiteral("GroupBoxSearch"));
    DriveComboBox = new QComboBox(GroupBoxSearch);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    for (const QString& root : FolderPickerVolumes()) {
        const QString name = QStorageInfo(root).displayName();
        // The text is for reading, as in "Data (/mnt/data)". The bare root goes in as item data,
        // which SetDirectory and DriveComboBoxChange work from.
        DriveComboBox->addItem(name.isEmpty() || name == root ? root : name + QStringLiteral(" (") + root + ')', root);
    }
    UpButton = new QToolButton(GroupBoxSearch);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    DirectoryListBox = new QListWidget(GroupBoxSearch);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setItemDelegate(new IndentDelegate(DirectoryListBox));
    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(DriveComboBox, 1);
    driveRow->addWidget(UpButton);
    auto* searchLayout = new QVBoxLayout(GroupBoxSearch);
    searchLayout->addLayout(driveRow);
    searchLayout->addWidget(DirectoryListBox, 1);

    GroupBoxName = new QGroupBox(QStringLiteral("目录名称"), this);
    GroupBoxName->setObjectName(QStringLiteral("GroupBoxName"));
    EditDirectory = new QLineEdit(GroupBoxName);
    EditDirectory->setObjectName(QStringLiteral("EditDirectory"));
    EditDirectory->setReadOnly(true);
    // Keeps the read-only edit out of the tab order while its text can still be clicked into and
    // copied.
    EditDirectory->setFocusPolicy(Qt::ClickFocus);
    auto* nameLayout = new QHBoxLayout(GroupBoxName);
    nameLayout->addWidget(EditDirectory);

    ButtonOK = new QPushButton(QStringLiteral("确定"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel = new QPushButton(QStringLiteral("取消"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(GroupBoxName, 1);
    bottom->addWidget(ButtonOK, 0, Qt::AlignBottom);
    bottom->addWidget(ButtonCancel, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxSearch, 1);
    layout->addLayout(bottom);

    // activated fires for a user's choice only. With currentIndexChanged, the setCurrentIndex call
    // in SetDirectory would come back here and throw the list to the volume root.
    connect(DriveComboBox, &QComboBox::activated, this, &TDirOpenForm::DriveComboBoxChange);
    connect(DirectoryListBox, &QListWidget::currentRowChanged, this, &TDirOpenForm::DirectoryListBoxChange);
    connect(DirectoryListBox, &QListWidget::itemClicked, this, &TDirOpenForm::DirectoryListBoxClick);
    connect(DirectoryListBox, &QListWidget::itemActivated, this, &TDirOpenForm::DirectoryListBoxActivate);
    connect(UpButton, &QToolButton::clicked, this, &TDirOpenForm::UpButtonClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TDirOpenForm::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TDirOpenForm::ButtonCancelClick);

    // Comes last because it reads the filled drive list and writes to the folder list and the
    // edit.
    SetDirectory(QDir::homePath());
}

// A relative folder is resolved against the working directory. If "/a/b/c" and "/a/b" are both
// missing, the loop stops at "/a"; a root ends it even when the root does not exist.
void TDirOpenForm::SetDirectory(const QString& folder) {
    // A folder that is gone opens at its nearest existing parent.
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QDir(path).exists() && !QDir(path).isRoot()) path = QFileInfo(path).path();
    m_directory = path;

    QStringList roots;
    for (int i = 0; i < DriveComboBox->count(); ++i) roots << DriveComboBox->itemData(i).toString();
    const int volume = VolumeIndex(roots, m_directory);
    // When no listed volume holds the folder, the drive list keeps its selection and the folder
    // opens all the same.
    if (volume >= 0) DriveComboBox->setCurrentIndex(volume);
    FillList();
}

// For "/home/ann" the chain is "/", "/home", "/home/ann" at depths 0, 1 and 2, and the subfolders
// follow at depth 3.
void TDirOpenForm::FillList() {
    QStringList chain;
    QDir dir(m_directory);
    while (true) {
        chain.prepend(dir.absolutePath());
        // cdUp() fails when the parent cannot be entered; the chain then starts at the last folder
        // reached instead of looping for ever.
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    const QStyle* s = style();
    // Clearing, adding and selecting would each be able to emit currentRowChanged with the list
    // half built. The signals stay off until the rows are complete, and the one direct call at the
    // end updates the edit.
    DirectoryListBox->blockSignals(true);
    DirectoryListBox->clear();
    int depth = 0;
    for (const QString& path : chain) {
        auto* item = new QListWidgetItem(s->standardIcon(QStyle::SP_DirOpenIcon), RowName(QDir(path)));
        item->setData(kPathRole, path);
        item->setData(kDepthRole, depth++);
        DirectoryListBox->addItem(item);
    }
    // Hidden folders are left out, since QDir::Hidden is not among the filters.
    const QFileInfoList subfolders =
        QDir(m_directory).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subfolders) {
        auto* item = new QListWidgetItem(s->standardIcon(QStyle::SP_DirClosedIcon), sub.fileName());
        item->setData(kPathRole, sub.absoluteFilePath());
        // After the chain loop depth equals the chain's length, one level below the current
        // folder.
        item->setData(kDepthRole, depth);
        DirectoryListBox->addItem(item);
    }
    // The last chain row is the current folder itself, at row 2 in a chain of three.
    DirectoryListBox->setCurrentRow(int(chain.size()) - 1);
    DirectoryListBox->blockSignals(false);
    DirectoryListBoxChange();
}

// A row out of range, including the -1 of a list with no current row, gives an empty string.
QString TDirOpenForm::ItemPath(int row) const {
    const QListWidgetItem* item = DirectoryListBox->item(row);
    return item ? item->data(kPathRole).toString() : QString();
}

QString TDirOpenForm::DirectoryText() const { return EditDirectory->text(); }

void TDirOpenForm::ShowCurrentPath() { EditDirectory->setText(ItemPath(DirectoryListBox->currentRow())); }

void TDirOpenForm::FormShow() { ShowCurrentPath(); }

void TDirOpenForm::DriveComboBoxChange(int index) {
    const QString root = DriveComboBox->itemData(index).toString();
    // An index without data yields an empty root and is ignored; SetDirectory would take an empty
    // path as the working directory.
    if (!root.isEmpty()) SetDirectory(root);
}

void TDirOpenForm::DirectoryListBoxChange() { ShowCurrentPath(); }

// Clicking the row that is already current emits no currentRowChanged, so a click refreshes the
// edit itself.
void TDirOpenForm::DirectoryListBoxClick() { ShowCurrentPath(); }

void TDirOpenForm::DirectoryListBoxActivate(QListWidgetItem* item) {
    // toString() makes a copy of the path first, which matters because FillList's clear() deletes
    // this very item.
    if (item) SetDirectory(item->data(kPathRole).toString());
}

// Moves the highlight without opening anything: from the current folder's own row it lands on the
// parent's row. Row 0 stays where it is.
void TDirOpenForm::UpButtonClick() {
    const int row = DirectoryListBox->currentRow();
    if (row > 0) DirectoryListBox->setCurrentRow(row - 1);
    ShowCurrentPath();
}

void TDirOpenForm::ButtonOKClick() {
    // The edit is read-only and mirrors the current row, so it is empty when no row is current.
    // The dialog then stays open after the prompt.
    if (EditDirectory->text().trimmed().isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个目录"));
        return;
    }
    accept();
}

void TDirOpenForm::ButtonCancelClick() { reject(); }

void TDirOpenForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}
