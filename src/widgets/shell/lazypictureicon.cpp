/*
 * Provides an icon whose picture is loaded from its path only when first drawn or asked for a
 * pixmap. paint asks pixmap for device pixels and centres the result in its rectangle. pixmap
 * scales from the loaded original through sharpPicture when the sizes differ, greys out the
 * disabled mode, and caches each size and mode pair. clone gives a fresh engine with its own empty
 * cache that loads again.
 */
#include "widgets/shell/lazypictureicon.h"

#include "pictures/picturelookup.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace nibnib {
namespace {

class LazyPictureEngine final : public QIconEngine
{
public:
    explicit LazyPictureEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Without a paint device the ratio is 1, so logical and device pixels match.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = pixmap(rect.size() * ratio, mode, state);
        shown.setDevicePixelRatio(ratio);
        const QSize logical = shown.deviceIndependentSize().toSize();
        // Keeping the aspect ratio can leave the pixmap smaller than rect on one side. Half the
        // difference centres it: a 32 by 24 pixmap in a 32 by 32 rect moves 4 down.
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - logical.width()) / 2,
                                                          (rect.height() - logical.height()) / 2),
                                  logical),
                            shown);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const QPixmap& picture = original();
        // A picture that failed to load, or an empty size, gives a null pixmap, and nothing is
        // cached.
        if (picture.isNull() || size.isEmpty())
            return {};
        // The width sits from bit 32 up, the height in the low bits and the mode in the top two
        // bits: 48 by 48 in Normal mode gives (48 << 32) | 48.
        const quint64 key = (quint64(size.width()) << 32) | quint64(size.height()) | (quint64(mode) << 62);
        auto it = m_scaled.constFind(key);
        if (it != m_scaled.constEnd())
            return *it;
        // Its own pixels where they suffice; where more are asked for, its twin of twice the size.
        QPixmap scaled = picture.size() == size
                             ? picture
                             : sharpPicture(m_path, picture.size().scaled(size, Qt::KeepAspectRatio), 1.0);
        if (mode == QIcon::Disabled) {
            QImage image = scaled.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const int grey = qGray(line[x]);
                    // Each pixel becomes its grey value at half its alpha.
                    line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
                }
            }
            scaled = QPixmap::fromImage(image);
        }
        m_scaled.insert(key, scaled);
        return scaled;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new LazyPictureEngine(m_path); }
    QString key() const override { return QStringLiteral("nibnib-lazy-picture"); }

private:
    // Loads at most once: m_loaded is set before the load, so a failed load is not retried.
    const QPixmap& original()
    {
        if (!m_loaded) {
            m_loaded = true;
            m_picture = programPicture(m_path);
        }
        return m_picture;
    }

    QString m_path;
    bool m_loaded = false;
    QPixmap m_picture;
    QHash<quint64, QPixmap> m_scaled;
};

} // namespace

QIcon lazyPictureIcon(const QString& path)
{
    return QIcon(new LazyPictureEngine(path));
}

} // namespace nibnib
