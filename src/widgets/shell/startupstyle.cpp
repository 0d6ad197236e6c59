/*
 * Installs a proxy of the platform style whose standardIcon answers the two toolbar extension
 * pixmaps with an icon backed by a deferring engine; every other pixmap goes straight to the
 * proxied style. The engine keeps the base style, the pixmap and a layout direction. It asks the
 * base style for the real icon only on the first paint, pixmap, size or size-list request, then
 * keeps it for every later call. isNull, key and clone answer without that lookup.
 */
#include "widgets/shell/startupstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace nibnib {
namespace {

// The style's standard icon, asked for when it is first drawn or measured.
class DeferredStandardIcon final : public QIconEngine
{
public:
    DeferredStandardIcon(QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : m_style(style), m_which(which), m_direction(direction)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // The overflow icons are never null: asking must not read them.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("nibnib-deferred-standard-icon"); }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    // Asks the style at most once: m_read is set first, so a null answer is kept rather than asked
    // for again; if the style has been destroyed, the QPointer reads null and the empty icon is
    // returned.
    const QIcon& icon()
    {
        if (!m_read && m_style) {
            m_read = true;
            QStyleOption option;
            option.direction = m_direction;
            m_icon = m_style->standardIcon(m_which, &option, nullptr);
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    Qt::LayoutDirection m_direction;
    bool m_read = false;
    QIcon m_icon;
};

class StartupStyle final : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // The direction is taken from the option first, then the widget, then the application, so
        // the deferred lookup sees the same direction an immediate one would.
        const Qt::LayoutDirection direction = option   ? option->direction
                                              : widget ? widget->layoutDirection()
                                                       : QGuiApplication::layoutDirection();
        // The base style, not this proxy, is handed over, so the later lookup does not come back
        // here and wrap the icon again.
        return QIcon(new DeferredStandardIcon(baseStyle(), which, direction));
    }
};

} // namespace

void useStartupStyle(QApplication& app)
{
    app.setStyle(new StartupStyle);
}

} // namespace nibnib
