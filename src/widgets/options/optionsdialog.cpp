#include "widgets/options/optionsdialog.h"

#include "core/classroom/classroom.h"
#include "core/records/folderaddress.h"
#include "core/records/recordpaths.h"
#include "core/records/remotefolder.h"
#include "widgets/shell/uiutil.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>

namespace nibnib {
namespace {

// The dialog's texts.
constexpr char16_t Caption[] = u"ｵﾌﾟｼｮﾝ";
constexpr char16_t FrameCaption[] = u"ファイルの場所を決めてください";
constexpr char16_t DriveLabel[] = u"Drive";
constexpr char16_t DirLabel[] = u"Path";
constexpr char16_t ChosenFolderLabel[] = u"ファイルの場所：";
constexpr char16_t OkCaption[] = u"OK";
constexpr char16_t CancelCaption[] = u"ｷｬﾝｾﾙ";
constexpr char16_t AddressPlaceholder[] = u"サーバーのフォルダー（http://…/records/）";
constexpr char16_t AddressRefused[] = u"サーバーのフォルダーのアドレスが正しくありません。\n"
                                      u"http:// か https:// ではじまるアドレスを入れてください。";
constexpr char16_t PasswordInClear[] =
    u"http:// のアドレスには、パスワードを送りません（暗号化されずに送られ、"
    u"途中でだれにでも読めてしまいます）。\n"
    u"https:// ではじまるアドレスを入れてください。";

// The address as the dialog shows it: never a password written into it.
QString shownAddress(const QString& address)
{
    return shownPath(address);
}

OptionsDialog::VolumeSource& volumeSource()
{
    static OptionsDialog::VolumeSource source;
    return source;
}

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

Volume toVolume(const QStorageInfo& info)
{
    Volume volume;
    volume.rootPath = info.rootPath();
    volume.name = info.name();
    volume.fileSystemType = info.fileSystemType();
    // A single file mounted on its own (containers do that with /etc/hosts) holds no folder.
    volume.valid = info.isValid() && QFileInfo(info.rootPath()).isDir();
    volume.ready = info.isReady();
    volume.readOnly = info.isReadOnly();
    return volume;
}

} // namespace

void OptionsDialog::setVolumeSource(VolumeSource source)
{
    volumeSource() = std::move(source);
}

QList<Volume> OptionsDialog::mountedVolumes()
{
    if (volumeSource())
        return volumeSource()();
    QList<Volume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes())
        volumes.append(toVolume(info));
    return volumes;
}

OptionsDialog::OptionsDialog(Classroom& classroom, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_classroom(classroom)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(text(Caption));
    setModal(true);
    setFixedSize(zoomedTwips(6150), zoomedTwips(5040));

    auto* frame = place(new QGroupBox(text(FrameCaption), this), QStringLiteral("NibnibOptionFrame"),
                        {120, 240, 5895, 3975});
    place(new QLabel(text(DriveLabel), frame), QStringLiteral("NibnibOptionFormDriveLabel"),
          {1320, 240, 855, 255});
    m_drive = place(new QComboBox(frame), QStringLiteral("NibnibOptionFormDrive"), {1560, 600, 3255, 300});
    m_drive->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    place(new QLabel(text(DirLabel), frame), QStringLiteral("NibnibOptionFormDirLabel"),
          {1320, 960, 735, 255});

    m_model = new QFileSystemModel(this);
    m_model->setObjectName(QStringLiteral("NibnibOptionFormDirModel"));
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    m_dir = place(new QTreeView(frame), QStringLiteral("NibnibOptionFormDir"), {1560, 1320, 3255, 1770});
    m_dir->setModel(m_model);
    m_dir->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_dir->hideColumn(column);
    m_dir->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dir->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dir->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_dir->header()->setStretchLastSection(false);

    m_label = place(new QLabel(text(ChosenFolderLabel), frame), QStringLiteral("NibnibOptionLabel"),
                    {240, 3360, 5535, 495});
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_address =
        place(new QLineEdit(this), QStringLiteral("NibnibOptionServerAddress"), {120, 4440, 3240, 375});
    m_address->setPlaceholderText(text(AddressPlaceholder));
    m_address->setAccessibleName(text(AddressPlaceholder));
    connect(m_address, &QLineEdit::textEdited, this, &OptionsDialog::addressEdited);

    auto* ok =
        place(new QPushButton(text(OkCaption), this), QStringLiteral("cmdOK"), {3480, 4440, 1095, 375});
    auto* cancel = place(new QPushButton(text(CancelCaption), this), QStringLiteral("cmdCancel"),
                         {4800, 4440, 1095, 375});
    // Only Esc has a role here (Cancel); Enter in the folder list opens folders, not the dialog.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &OptionsDialog::useChosenFolder);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    fillDriveList();
    // The dialog changes the drive list only with its signals blocked: a change it reports is the
    // teacher's.
    connect(m_drive, &QComboBox::currentIndexChanged, this, &OptionsDialog::driveChosen);
    connect(m_dir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &OptionsDialog::folderListCurrentChanged);
    // The folders are read in the background: once a folder on the way to the current one has
    // been read, bring the current folder into view again.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &OptionsDialog::showCurrentFolder);

    showDataFolder();
}

void OptionsDialog::fillDriveList()
{
    // The volume that holds the data folder now (the current folder while none is set) is
    // always offered, so the dialog can show it.
    const QString dataDirectory = localDataFolder();
    const QStorageInfo holder(dataDirectory.isEmpty() ? QDir::currentPath() : dataDirectory);
    m_volumes = DataFolder::driveVolumes(mountedVolumes(), toVolume(holder));
    const QSignalBlocker blocker(m_drive);
    m_drive->clear();
    for (const Volume& volume : m_volumes)
        m_drive->addItem(DataFolder::driveText(volume), volume.rootPath);
}

QString OptionsDialog::rootForFolder(const QString& path) const
{
    // The folder list shows the volume chosen in the drive list; a folder elsewhere (the data
    // folder after the teacher cancelled a change of drive) is shown within its own volume.
    const QString driveRoot = m_drive->currentData().toString();
    if (!driveRoot.isEmpty() && !DataFolder::volumeRootFor({Volume{driveRoot, {}, {}}}, path).isEmpty())
        return driveRoot;
    const QString own = DataFolder::volumeRootFor(m_volumes, path);
    return own.isEmpty() ? QStorageInfo(path).rootPath() : own;
}

void OptionsDialog::showDataFolder()
{
    const Classroom& classroom = m_classroom;
    const QString dataFolder = localDataFolder();
    m_chosenFolder = DataFolder::chosenFolder(dataFolder);

    // Until a teacher has chosen a drive or a folder, the lists show the data folder and nothing
    // is chosen (the data folder starts as the program's current folder).
    showDrive(m_drive->findData(DataFolder::volumeRootFor(m_volumes, dataFolder)));
    showFolder(dataFolder);

    // The drive chosen last time is chosen again, and the folder list goes back to the data
    // folder (a teacher who cancelled a change of drive sees where the records are).
    if (!classroom.dataDrive().isEmpty()) {
        const int remembered = m_drive->findText(classroom.dataDrive());
        if (remembered >= 0 && remembered != m_drive->currentIndex()) {
            showDrive(remembered);
            driveChosen();
        }
        if (showFolder(dataFolder))
            folderChosen();
    }
    if (isRemoteFolder(classroom.dataFolder())) {
        m_address->setText(shownAddress(classroom.dataFolder()));
        m_chosenFolder = classroom.dataFolder();
    }
    showChosenFolder();
}

QString OptionsDialog::localDataFolder() const
{
    const QString folder = m_classroom.dataFolder();
    return isRemoteFolder(folder) ? QDir::currentPath() : folder;
}

void OptionsDialog::addressEdited(const QString& text)
{
    // An address chooses the server's folder; an empty box gives the lists' folder back.
    m_chosenFolder = text.trimmed().isEmpty() ? m_folderListPath : text.trimmed();
    showChosenFolder();
}

void OptionsDialog::showDrive(int index)
{
    if (index < 0)
        return;
    const QSignalBlocker blocker(m_drive);
    m_drive->setCurrentIndex(index);
}

bool OptionsDialog::showFolder(const QString& path)
{
    const QString folder = DataFolder::chosenFolder(path);
    const QString root = rootForFolder(folder);
    const bool changed = folder != m_folderListPath;
    m_folderListPath = folder;
    if (m_model->rootPath() != root || m_dir->rootIndex() != m_model->index(root)) {
        m_model->setRootPath(root);
        m_dir->setRootIndex(m_model->index(root));
    }
    // The list reports the entry made current here; folderListCurrentChanged knows it by
    // m_folderIndex as the dialog's own.
    const QModelIndex index = m_model->index(folder);
    if (index.isValid() && index != m_dir->rootIndex()) {
        for (QModelIndex parent = index.parent(); parent.isValid() && parent != m_dir->rootIndex();
             parent = parent.parent())
            m_dir->expand(parent);
        m_folderIndex = index;
        m_dir->setCurrentIndex(index);
        showCurrentFolder();
    } else {
        m_folderIndex = QPersistentModelIndex();
        m_dir->setCurrentIndex(QModelIndex());
        m_dir->clearSelection();
    }
    return changed;
}

void OptionsDialog::showCurrentFolder()
{
    const QModelIndex current = m_dir->currentIndex();
    if (!current.isValid())
        return;
    m_dir->scrollTo(current, QAbstractItemView::PositionAtCenter);
    // Horizontally, from the folder's own branch mark on, so its name is not cut at the left.
    QScrollBar* bar = m_dir->horizontalScrollBar();
    bar->setValue(bar->value() + m_dir->visualRect(current).left() - m_dir->indentation());
}

void OptionsDialog::folderListCurrentChanged(const QModelIndex& current)
{
    if (m_folderIndex == current)
        return;
    m_folderIndex = current;
    const QString path = current.isValid() ? m_model->filePath(current) : m_model->rootPath();
    const QString folder = DataFolder::chosenFolder(path);
    if (folder == m_folderListPath)
        return;
    m_folderListPath = folder;
    folderChosen();
}

void OptionsDialog::driveChosen()
{
    // The root of the new drive, shown as the folder list's path without its trailing separator.
    const QString driveRoot = m_drive->currentData().toString();
    m_classroom.chooseDrive(m_drive->currentText());
    m_chosenFolder = DataFolder::chosenFolder(driveRoot);
    if (showFolder(driveRoot))
        folderChosen();
    showChosenFolder();
}

void OptionsDialog::folderChosen()
{
    m_classroom.chooseDrive(m_drive->currentText());
    m_chosenFolder = m_folderListPath;
    showChosenFolder();
}

void OptionsDialog::showChosenFolder()
{
    // A typed address is shown as typed, without its password.
    m_label->setText(text(ChosenFolderLabel) + (isRemoteFolder(m_chosenFolder)
                                                    ? parseFolderAddress(m_chosenFolder).shown
                                                    : QDir::toNativeSeparators(m_chosenFolder)));
}

void OptionsDialog::useChosenFolder()
{
    if (!m_address->text().trimmed().isEmpty()) {
        // The address as shown hides a password typed into it: the data folder, left as shown,
        // stays as it is, with that password.
        const QString dataFolder = m_classroom.dataFolder();
        if (isRemoteFolder(dataFolder) && m_address->text().trimmed() == shownAddress(dataFolder)) {
            m_classroom.chooseFolder(dataFolder);
            accept();
            return;
        }
        // The address from here on: its user name and password encoded, a "/" at its end.
        const FolderAddress address = parseFolderAddress(m_address->text());
        if (address.status != FolderAddress::Status::Ok) {
            m_label->setText(text(address.status == FolderAddress::Status::PasswordInClear ? PasswordInClear
                                                                                           : AddressRefused));
            m_address->setFocus();
            QApplication::beep();
            return;
        }
        m_classroom.chooseFolder(address.address());
        accept();
        return;
    }
    m_classroom.chooseFolder(m_chosenFolder);
    accept();
}

} // namespace nibnib
