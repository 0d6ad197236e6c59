#include "widgets/shell/lazypage.h"

namespace nibnib {

LazyPage::LazyPage(Make make, QWidget* parent) : QWidget(parent), m_make(std::move(make)) {}

QWidget* LazyPage::contents()
{
    if (!m_contents) {
        m_contents = m_make(this);
        m_contents->setGeometry(rect());
        m_contents->show();
    }
    return m_contents;
}

// Contents built before the tab control gave the page its size (a page built again at another
// zoom) follow the page's size.
void LazyPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_contents)
        m_contents->setGeometry(rect());
}

void LazyPage::showEvent(QShowEvent* event)
{
    contents();
    QWidget::showEvent(event);
}

} // namespace nibnib
