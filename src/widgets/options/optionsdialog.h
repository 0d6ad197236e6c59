#pragma once
// frmOptions: the data folder dialog. A teacher chooses a volume ("drive") and a folder on it, or
// types the address of a folder on a WebDAV server (the class's records that pupils' browsers
// keep); OK makes that folder the data folder, Cancel (or the close box) changes nothing but the drive
// remembered for the next opening.

#include "core/options/datafolder.h"

#include <functional>
#include <QDialog>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QTreeView;

namespace nibnib {

class Classroom;
namespace test {
struct WindowProbe;
}

class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsDialog(Classroom& classroom, QWidget* parent = nullptr);

    // Where the drive list's volumes come from: the platform's mounted volumes unless replaced
    // (tests); an empty function puts the platform's back.
    using VolumeSource = std::function<QList<Volume>()>;
    static void setVolumeSource(VolumeSource source);
    static QList<Volume> mountedVolumes();

private:
    // What the teacher does: another drive, another folder, OK.
    void driveChosen();
    void folderChosen();
    void useChosenFolder();
    void addressEdited(const QString& text);

    // The lists as the dialog opens: the data folder, then the drive and folder the teacher
    // chose last time the dialog was open.
    void showDataFolder();
    void showChosenFolder();
    void fillDriveList();
    // The dialog's own changes of the lists, which are no choice of the teacher's. showFolder
    // returns whether the folder list's path changed.
    void showDrive(int index);
    bool showFolder(const QString& path);
    void folderListCurrentChanged(const QModelIndex& current);
    // Brings the folder list's current folder into view (again, once its folders have been read).
    void showCurrentFolder();
    QString rootForFolder(const QString& path) const;
    // The data folder the lists show: the program's current folder while the data folder is on a
    // server (the address box shows that one).
    QString localDataFolder() const;

    Classroom& m_classroom;
    QString m_chosenFolder;              // the folder OK makes the data folder
    QString m_folderListPath;            // the folder the folder list shows
    QPersistentModelIndex m_folderIndex; // its entry in the list, invalid for the list's root
    QList<Volume> m_volumes;
    QComboBox* m_drive = nullptr;
    QTreeView* m_dir = nullptr;
    QFileSystemModel* m_model = nullptr;
    QLabel* m_label = nullptr;
    QLineEdit* m_address = nullptr; // a folder on a WebDAV server, in place of the lists' folder

    friend struct test::WindowProbe; // the chosen folder, before OK
};

} // namespace nibnib
