#pragma once
// "最高点の確認": a small modal list of the class's best runs. Nothing in it can be changed.

#include "core/quiz/bestruns.h"

#include <QDialog>

namespace nibnib {

class BestRunsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BestRunsDialog(const QList<BestRun>& runs, QWidget* parent = nullptr);
};

} // namespace nibnib
