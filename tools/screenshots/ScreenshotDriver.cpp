// Shows each window of the table, saves it as PNG and closes it:
//     vexo_screenshots [output folder] [name ...]
// The folder defaults to "screenshots"; names pick windows (all by default).
#include "ProductSettings.h"
#include "ScreenshotWindows.h"
#include "UIUtils.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

void Settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool Shoot(const TScreenshotWindow& entry, const QDir& folder)
{
    std::unique_ptr<QWidget> window = entry.Make();
    window->show();
    Settle(150);
    const QString file = folder.filePath(QString::fromLatin1(entry.Name) + QStringLiteral(".png"));
    const bool saved = window->grab().save(file);
    std::printf("%s %s (%dx%d)\n", saved ? "saved" : "FAILED", qUtf8Printable(file), window->width(), window->height());
    window->close();
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UseTheSkinsLightPalette();
    // Without the services object the windows show the application's name as
    // their title: show the product's, as the program does.
    QApplication::setApplicationName(QStringLiteral("%1 %2").arg(QLatin1String(product::MakerWord),
                                                                  QLatin1String(product::ProductName)));
    const QStringList args = QApplication::arguments().mid(1);
    const QDir folder(args.isEmpty() ? QStringLiteral("screenshots") : args.first());
    QDir().mkpath(folder.path());
    const QStringList wanted = args.mid(1);
    int failures = 0;
    for (const TScreenshotWindow& entry : ScreenshotWindows()) {
        if (wanted.isEmpty() || wanted.contains(QLatin1String(entry.Name)))
            failures += Shoot(entry, folder) ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
