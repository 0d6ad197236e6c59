#pragma once
// A tab page that builds its contents the first time they are needed, so that start-up pays only
// for the page shown first.

#include <functional>
#include <QWidget>

namespace nibnib {

class LazyPage : public QWidget
{
    Q_OBJECT
public:
    using Make = std::function<QWidget*(QWidget* parent)>;
    LazyPage(Make make, QWidget* parent = nullptr);

    // The page's contents, built now if they were not yet.
    QWidget* contents();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Make m_make;
    QWidget* m_contents = nullptr;
};

} // namespace nibnib
