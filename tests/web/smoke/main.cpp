// A Qt Widgets window in the browser: Japanese text in the bundled font, then LOCK, PUT under the
// lock token, UNLOCK and GET on records/ beside the page, each status shown as it comes.
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <functional>

#ifdef Q_OS_WASM
#include <emscripten/val.h>
#endif

// Each network step is started only by the previous reply's finished signal, so the requests go
// out strictly in turn: LOCK, PUT under the token, UNLOCK, GET, then a PUT with a stale If-Match.
// The closures capture by value, so each reply pointer and the token stay valid in the later
// steps.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // When the font resource cannot be loaded, addApplicationFont returns -1 and
    // applicationFontFamilies gives an empty list, so the application keeps its default font.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/NotoSansJP-CP932.otf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        app.setFont(QFont(families.first(), 14));

    QWidget window;
    window.setWindowTitle(QStringLiteral("にぶにぶ"));
    auto* layout = new QVBoxLayout(&window);
    auto* title = new QLabel(QStringLiteral("にぶにぶ　栄養クイズ（初級）"));
    QFont big = title->font();
    big.setPointSize(24);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("山田花子さん、ようこそ！　髙橋 﨑 ① ㈱ ｶﾀｶﾅ 〜 ― ∥ ￢ ≒")));
    // value(0, …) shows "(none)" when no family was loaded, which makes a missing font visible on
    // the page.
    layout->addWidget(
        new QLabel(QStringLiteral("font: %1").arg(families.value(0, QStringLiteral("(none)")))));
    layout->addWidget(new QPushButton(QStringLiteral("献立出来上がり")));
    auto* log = new QPlainTextEdit;
    log->setReadOnly(true);
    layout->addWidget(log);
    window.resize(760, 520);
    window.show();

    // records/ beside the page; the smoke script serves both.
    auto* nam = new QNetworkAccessManager(&app);
#ifdef Q_OS_WASM
    // Takes the page's own address from the browser, so records/ is resolved against whatever
    // folder served the page.
    const QUrl page(QString::fromStdString(emscripten::val::global("location")["href"].as<std::string>()));
#else
    // On the desktop (a check of the same steps): the server from SMOKE_BASE, the log printed at the end.
    const QUrl page(qEnvironmentVariable("SMOKE_BASE", QStringLiteral("http://127.0.0.1:8080/")));
#endif
    const QUrl file = page.resolved(QUrl(QStringLiteral("records/smoke.txt")));
    const QByteArray lockBody =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/>"
        "</D:lockscope><D:locktype><D:write/></D:locktype><D:owner>websmoke</D:owner></D:lockinfo>";
    // The status is 0 when no HTTP answer arrived, and the error text is appended only when the
    // reply failed.
    auto report = [log](const QString& step, QNetworkReply* r) {
        log->appendPlainText(QStringLiteral("%1 → %2 %3")
                                 .arg(step)
                                 .arg(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
                                 .arg(r->error() == QNetworkReply::NoError ? QString() : r->errorString()));
    };
    QNetworkRequest lockReq(file);
    // A ten-second lock timeout means a lock left by a run that stopped midway expires by itself.
    lockReq.setRawHeader("Timeout", "Second-10");
    // Depth 0 locks only the file itself.
    lockReq.setRawHeader("Depth", "0");
    lockReq.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml"));
    QNetworkReply* lock = nam->sendCustomRequest(lockReq, "LOCK", lockBody);
    QObject::connect(lock, &QNetworkReply::finished, [=] {
        report(QStringLiteral("LOCK"), lock);
        // Qt 6.4's wasm reply keeps a header value only up to its next colon, so the Lock-Token
        // header reads "<opaquelocktoken"; the token is taken from the LOCK response's XML instead.
        const QByteArray body = lock->readAll();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("opaquelocktoken:[0-9a-fA-F-]+"))
                                              .match(QString::fromLatin1(body));
        // When the body holds no token, captured() is empty and the token is just "<>". The PUT
        // and UNLOCK below still send it, so their statuses show what the server made of that.
        const QByteArray token = "<" + m.captured().toLatin1() + ">";
        log->appendPlainText(
            QStringLiteral("Lock-Token header: %1\ntoken from the body: %2")
                .arg(QString::fromLatin1(lock->rawHeader("Lock-Token")), QString::fromLatin1(token)));
        QNetworkRequest putReq(file);
        // The If header takes the bracketed token inside parentheses, as in (<opaquelocktoken:…>).
        // Without it, the locked file refuses the PUT with 423.
        putReq.setRawHeader("If", "(" + token + ")");
        QNetworkReply* put =
            nam->put(putReq, QByteArray("\x8e\x52\x93\x63\x89\xd4\x8e\x71\r\n")); // 山田花子, CP932
        QObject::connect(put, &QNetworkReply::finished, [=] {
            report(QStringLiteral("PUT If: (token)"), put);
            QNetworkRequest unlockReq(file);
            // Unlike the If header, Lock-Token takes the bracketed token without parentheses.
            unlockReq.setRawHeader("Lock-Token", token);
            QNetworkReply* unlock = nam->sendCustomRequest(unlockReq, "UNLOCK");
            QObject::connect(unlock, &QNetworkReply::finished, [=] {
                report(QStringLiteral("UNLOCK"), unlock);
                QNetworkReply* get = nam->get(QNetworkRequest(file));
                QObject::connect(get, &QNetworkReply::finished, [=] {
                    report(QStringLiteral("GET"), get);
                    log->appendPlainText(QStringLiteral("ETag: %1  bytes: %2")
                                             .arg(QString::fromLatin1(get->rawHeader("ETag")),
                                                  QString::fromLatin1(get->readAll().toHex(' '))));
                    QNetworkRequest stale(file);
                    // The stale value cannot equal the file's current ETag, so under HTTP's
                    // If-Match rule the server answers 412 and leaves the file as the first PUT
                    // wrote it.
                    stale.setRawHeader("If-Match", "\"stale\"");
                    QNetworkReply* p2 = nam->put(stale, QByteArray("x"));
                    QObject::connect(p2, &QNetworkReply::finished, [=] {
                        report(QStringLiteral("PUT If-Match stale"), p2);
                        log->appendPlainText(QStringLiteral("done"));
#ifndef Q_OS_WASM
                        // Only on the desktop is the whole log printed to standard output, and the
                        // loop ended so that app.exec() returns.
                        std::printf("%s\n", qPrintable(log->toPlainText()));
                        QCoreApplication::quit();
#endif
                    });
                });
            });
        });
    });
    // In the browser, exec() does not return, and the window stays up with the log shown.
    return app.exec();
}
