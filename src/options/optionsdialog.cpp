/*
 * Builds the dialog with its object name and title, keeping a reference to the classroom.
 */
#include "optionsdialog.h"

#include "app/classroom.h"

namespace nibnib {

OptionsDialog::OptionsDialog(Classroom& classroom, QWidget* parent) : QDialog(parent), m_classroom(classroom)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("ｵﾌﾟｼｮﾝ"));
}

} // namespace nibnib
