#pragma once
// frmNibnibBestHint: how many dishes of the menu hold each nutrient group, and the rule for
// 100 points. Filled from the menu's group counts each time it opens.

#include "core/menu/menuscoring.h"

#include <QDialog>

namespace nibnib {

class HintDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HintDialog(const GroupCounts& counts, QWidget* parent = nullptr);
};

} // namespace nibnib
