#pragma once
// The menu's way into クラスのきろく, without the class log's headers.

#include <QString>

class QWidget;

namespace nibnib {

// Opens the owner's クラスのきろく window on this folder, or raises the one already open.
QWidget* openClassRecords(QWidget* owner, const QString& folder);

} // namespace nibnib
