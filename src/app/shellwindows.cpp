#include "shellwindows.h"

namespace nibnib {

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("frmSplash"));
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 Nibnib"));
}

void showHelpContents(QWidget*) {}

} // namespace nibnib
