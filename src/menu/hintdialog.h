#pragma once
// frmNibnibBestHint: how many dishes of the menu hold each nutrient group, and the rule for
// 100 points. Filled from MenuGroupCounts each time it opens.

#include <QDialog>

namespace nibnib {

class Classroom;

class HintDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HintDialog(const Classroom& classroom, QWidget* parent = nullptr);

private:
    void NibnibHintOKCommand_Click();
};

} // namespace nibnib
