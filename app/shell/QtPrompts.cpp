#include "QtPrompts.h"

#include "GPImage.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr int PreviewSize = 200;

QMessageBox::Icon BoxIcon(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information:
        return QMessageBox::Information;
    case TMsgIcon::Warning:
        return QMessageBox::Warning;
    case TMsgIcon::Error:
        return QMessageBox::Critical;
    case TMsgIcon::Question:
        return QMessageBox::Question;
    case TMsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The picture of fileName scaled to fit the preview square; null when the file
// is no readable picture. Reading at the scaled size keeps large files quick.
QPixmap PreviewPicture(const QString& fileName)
{
    return QPixmap::fromImage(ReadGPImage(fileName, TReadKind::Picture, nullptr, PreviewSize));
}

// A label beside the file list of Qt's own (non-native) file dialog that shows
// the picture under the cursor.
void AddPicturePreview(QFileDialog& dialog)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("lblPreview"));
    preview->setFixedSize(PreviewSize, PreviewSize);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
    // The preview's column comes on top of the dialog's size, so that the
    // file list keeps the width it has without it (its sizes and dates were
    // cut off), as far as the screen has room.
    const int wanted = dialog.width() + PreviewSize + grid->horizontalSpacing();
    const QScreen* screen = dialog.screen();
    dialog.resize(screen ? std::min(wanted, screen->availableGeometry().width()) : wanted, dialog.height());
    const auto showFile = [preview](const QString& path) {
        const QPixmap picture = QFileInfo(path).isFile() ? PreviewPicture(path) : QPixmap();
        preview->setPixmap(picture);
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, showFile);
    // A name typed (or completed) selects its file without making it current:
    // the preview shows the file the name stands for. Several names, quoted,
    // leave the preview on the current file.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        return;
    QObject::connect(name, &QLineEdit::textEdited, preview, [&dialog, showFile](const QString& text) {
        if (!text.startsWith(QLatin1Char('"')))
            showFile(text.isEmpty() ? QString() : dialog.directory().absoluteFilePath(text));
    });
}

// The detail view's columns as wide as their texts, fitted again when a
// folder has been read, the name column taking what room is left: Qt's own
// division, or widths it kept from an earlier dialog, cut the sizes and types
// to "13....KiB" and "GIF...age". In a dialog too narrow for all of them the
// list scrolls sideways, and the names stay whole.
void FitFileColumns(QFileDialog& dialog)
{
    auto* details = dialog.findChild<QTreeView*>();
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (!details || !files)
        return;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, details, [details] {
        QHeaderView* header = details->header();
        int others = 0;
        for (int column = 1; column < header->count(); ++column) {
            details->resizeColumnToContents(column);
            others += header->sectionSize(column);
        }
        details->resizeColumnToContents(0);
        header->resizeSection(0, std::max(header->sectionSize(0), details->viewport()->width() - others));
    });
}

// Asks a file manager on the session bus to show the file selected.
bool ShowItemInFileManager(const QString& file)
{
    static const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (!bus.interface()->isServiceRegistered(service).value() && !bus.interface()->activatableServiceNames().value().contains(service))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

QPixmap TQtPrompts::IconPicture(TMsgIcon icon)
{
    // The pictures of Qt's own message boxes, at their size.
    constexpr int side = 32;
    switch (BoxIcon(icon)) {
    case QMessageBox::Information:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side);
    case QMessageBox::Warning:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side);
    case QMessageBox::Critical:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(side, side);
    case QMessageBox::Question:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(side, side);
    case QMessageBox::NoIcon:
        break;
    }
    return {};
}

QWidget* TQtPrompts::DialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void TQtPrompts::ShowMessage(const QString& text, const QString& caption, TMsgIcon icon)
{
    if (!CanShowWindows()) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
        return;
    }
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, DialogParent());
    box.exec();
}

bool TQtPrompts::AskYesNo(const QString& text, const QString& caption)
{
    if (!CanShowWindows())
        return false;
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, DialogParent());
    box.setDefaultButton(QMessageBox::Yes);
    QPointer<QDialog> outer = std::exchange(FQuestion, &box);
    const int answer = box.exec();
    FQuestion = outer;
    return answer == QMessageBox::Yes;
}

bool TQtPrompts::ExecQuestion(QDialog& question)
{
    QPointer<QDialog> outer = std::exchange(FQuestion, &question);
    const bool accepted = question.exec() == QDialog::Accepted;
    FQuestion = outer;
    return accepted;
}

void TQtPrompts::CloseQuestion()
{
    if (FQuestion)
        FQuestion->done(QDialog::Rejected);
}

void TQtPrompts::SetUpPictureDialog(QFileDialog& dialog)
{
    AddPicturePreview(dialog);
    FitFileColumns(dialog);
}

QStringList TQtPrompts::GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter, QString* selectedFilter)
{
    if (!CanShowWindows())
        return {};
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    SetUpPictureDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles();
}

QString TQtPrompts::GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (!CanShowWindows())
        return {};
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString TQtPrompts::SelectFolder(QWidget* parent, const QString& caption, const QString& initial)
{
    if (!CanShowWindows())
        return {};
    return QFileDialog::getExistingDirectory(parent, caption, initial);
}

bool TQtPrompts::PickColor(QWidget* parent, QColor initial, QColor* chosen)
{
    if (!CanShowWindows())
        return false;
    // The custom colours live in QColorDialog's own static table, so the
    // ones the user mixed stay offered for the rest of the run.
    const QColor colour = QColorDialog::getColor(initial, parent);
    if (!colour.isValid())
        return false;
    if (chosen)
        *chosen = colour;
    return true;
}

bool TQtPrompts::OpenUrl(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

bool TQtPrompts::OpenDir(const QString& folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool TQtPrompts::OpenFileDir(const QString& file)
{
    if (ShowItemInFileManager(file))
        return true;
    return OpenDir(QFileInfo(file).absolutePath());
}
