#pragma once
// The base of the tests of the program in a shown window on a real X server (registered with
// REAL_WINDOW, which starts them under Xvfb): the settings in the tests' own store, emptied of an
// earlier run's window place and zoom; the application set up as the program's main sets it up;
// and a check that the window system is a real one, not offscreen.

#include <QObject>
#include <QString>
#include <QWidget>

namespace nibnib::test {

class RealWindowTest : public QObject
{
    Q_OBJECT

protected:
    // What one test needs set up besides, run at the end of initTestCase.
    virtual void initWindowTests() {}

private Q_SLOTS:
    void initTestCase();
};

// The control of this object name, with a warning naming it when the window has none.
template <typename T = QWidget> T* control(QWidget* root, const QString& name)
{
    T* w = root->findChild<T*>(name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

} // namespace nibnib::test
