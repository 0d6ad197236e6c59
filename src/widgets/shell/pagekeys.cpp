#include "widgets/shell/pagekeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

namespace nibnib {

void addPageKeys(QTabWidget* tabs)
{
    for (int page = 0; page < tabs->count() && page < 9; ++page) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + page)), tabs);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, tabs, [tabs, page] {
            // A shut page stays shut, as a click on its tab does nothing.
            if (tabs->isTabEnabled(page))
                tabs->setCurrentIndex(page);
        });
    }
}

} // namespace nibnib
