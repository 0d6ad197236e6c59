#pragma once
// frmOptions: the data folder dialog. A teacher chooses a volume ("drive") and a folder on it;
// OK makes that folder the data folder, Cancel (or the close box) changes nothing but the drive
// remembered for the next opening.

#include "options/datafolder.h"

#include <functional>
#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QModelIndex;
class QTreeView;

namespace nibnib {

class Classroom;

class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsDialog(Classroom& classroom, QWidget* parent = nullptr);

    // The folder that OK will make the data folder.
    const QString& chosenFolder() const { return m_chosenFolder; }

    // Where the drive list's volumes come from: the platform's mounted volumes unless replaced
    // (tests); an empty function puts the platform's back.
    using VolumeSource = std::function<QList<Volume>()>;
    static void setVolumeSource(VolumeSource source);
    static QList<Volume> mountedVolumes();

public Q_SLOTS:
    void NibnibOptionFormDrive_Change();
    void NibnibOptionFormDir_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
    void ShowChosenFolder();
    void fillDriveList();
    // Sets the drive list to the entry at index; raises the drive change unless quiet.
    void setDrive(int index, bool quiet);
    // Sets the folder list's path; raises the folder change when the path changes, unless quiet.
    void setFolderListPath(const QString& path, bool quiet);
    void folderListCurrentChanged(const QModelIndex& current);
    // Brings the folder list's current folder into view (again, once its folders have been read).
    void showCurrentFolder();
    QString rootForFolder(const QString& path) const;

    Classroom& m_classroom;
    QString m_chosenFolder;    // ChosenFolder
    QString m_chosenDriveRoot; // ChosenDriveRoot
    QString m_folderListPath;  // the folder list's path
    QList<Volume> m_volumes;
    QComboBox* m_drive = nullptr;
    QTreeView* m_dir = nullptr;
    QFileSystemModel* m_model = nullptr;
    QLabel* m_label = nullptr;
    bool m_quiet = false;
};

} // namespace nibnib
