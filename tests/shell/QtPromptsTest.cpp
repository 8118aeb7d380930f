// The add dialog as Qt's own file dialog shows it.
#include "QtPrompts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QLabel>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

TEST(PictureDialogTest, TheListShowsEveryColumnWholeBesideThePreview)
{
    QTemporaryDir folder;
    // The dialog keeps its state in Qt's settings: the test's own, not the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath(QStringLiteral("settings")));
    // Sparse files: sizes of many digits without the disk space.
    const struct
    {
        const char* Name;
        qint64 Size;
    } files[] = {{"clip.gif", 130'870'000}, {"photo.jpeg", 13'632}, {"still.png", 626}};
    for (const auto& f : files) {
        QFile file(folder.filePath(QLatin1String(f.Name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(f.Size));
    }

    QFileDialog dialog(nullptr, QStringLiteral("Add files"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    auto* details = dialog.findChild<QTreeView*>();
    ASSERT_NE(details, nullptr);
    // Narrow columns, as a user may leave them; Qt keeps them in its settings.
    for (int column = 1; column < details->header()->count(); ++column)
        details->header()->resizeSection(column, 30);
    TQtPrompts::SetUpPictureDialog(dialog);
    bool read = false;
    QObject::connect(dialog.findChild<QFileSystemModel*>(), &QFileSystemModel::directoryLoaded, &dialog,
                     [&read] { read = true; });
    dialog.show();
    const QDeadlineTimer deadline(10000);
    while (!read && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    ASSERT_EQ(details->model()->rowCount(details->rootIndex()), 3);

    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("lblPreview")), nullptr);
    // A cell's text has the focus frame's margin and a pixel on each side.
    const int margins = 2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
    const QHeaderView* header = details->header();
    // A narrow dialog scrolls its columns rather than squeezing the names.
    dialog.resize(620, 380);
    QCoreApplication::processEvents();
    for (int row = 0; row < 3; ++row) {
        const QString name = details->model()->index(row, 0, details->rootIndex()).data().toString();
        EXPECT_GE(header->sectionSize(0), details->fontMetrics().horizontalAdvance(name) + margins) << name.toStdString();
        for (int column = 1; column < header->count(); ++column) {
            const QString text = details->model()->index(row, column, details->rootIndex()).data().toString();
            SCOPED_TRACE(text.toStdString());
            EXPECT_GE(header->sectionSize(column), details->fontMetrics().horizontalAdvance(text) + margins)
                << "the text is cut";
        }
    }
}

TEST(PictureDialogTest, ANameTypedShowsItsPictureInThePreview)
{
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath(QStringLiteral("settings")));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("still.png"))));

    QFileDialog dialog(nullptr, QStringLiteral("Add files"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    TQtPrompts::SetUpPictureDialog(dialog);
    dialog.show();
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const auto* preview = dialog.findChild<QLabel*>(QStringLiteral("lblPreview"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(preview, nullptr);
    QTest::keyClicks(name, QStringLiteral("still.png"));
    EXPECT_FALSE(preview->pixmap().isNull());
    // A name no file has leaves the preview empty.
    QTest::keyClicks(name, QStringLiteral("x"));
    EXPECT_TRUE(preview->pixmap().isNull());
}

} // namespace
