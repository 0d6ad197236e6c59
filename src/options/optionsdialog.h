#pragma once
// The data folder dialog.

#include <QDialog>

namespace nibnib {

class Classroom;

class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsDialog(Classroom& classroom, QWidget* parent = nullptr);

private:
    Classroom& m_classroom;
};

} // namespace nibnib
