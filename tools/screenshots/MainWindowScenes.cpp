/*
 * Builds the main window in several states and returns it not yet shown. WindowWithTasks makes the
 * form with its four tasks; a scene then resizes it, feeds it run events or clicks its buttons.
 * The converting scene gets its progress from made-up events that Send hands straight to the
 * receiver. The scenes share one temporary folder and the global configuration, which the first
 * scene creates if none exists.
 */
#include "MainWindowScenes.h"

#include "CvConfig.h"
#include "CvProj.h"
#include "EngineMessage.h"
#include "MainFrm.h"
#include "RunControl.h"
#include "RunReceiver.h"
#include "TaskListView.h"
#include "TqamButton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// The scenes' files and settings live in one temporary folder for the run.
const QTemporaryDir& SceneFolder()
{
    // Made on first use and removed with its contents at exit, so paths handed out stay valid for
    // the run.
    static QTemporaryDir folder;
    return folder;
}

QString ScenePath(const QString& name)
{
    return SceneFolder().filePath(name);
}

QString SampleGif(const QString& name)
{
    const QString path = ScenePath(name);
    // QFile::copy does not overwrite: when a later scene asks for the same name, the copy fails
    // and the file already there serves again.
    QFile::copy(QStringLiteral(VEXO_SOURCE_DIR "/resources/samples/sample.gif"), path);
    return path;
}

QString StillPicture(const QString& name, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(240, 200, 120));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(250, 240, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(size.width() * 2 / 3, size.height() / 3), size.height() / 6, size.height() / 6);
    painter.end();
    const QString path = ScenePath(name);
    picture.save(path);
    return path;
}

std::unique_ptr<TMainForm> WindowWithTasks()
{
    if (!CvConfig()) {
        // The window saves its settings when it goes: into the scene folder.
        qputenv("XDG_DATA_HOME", ScenePath(QStringLiteral("data")).toLocal8Bit());
        SetCvConfig(std::make_unique<TCvConfig>());
        // ScenePath only forms a name, so the folder for the settings file is created here.
        QDir().mkpath(QFileInfo(CvConfig()->FileName()).path());
    }
    auto form = std::make_unique<TMainForm>();
    form->TaskList()->AddFiles({SampleGif(QStringLiteral("dancing-banana.gif")),
                                SampleGif(QStringLiteral("loading-spinner.gif")),
                                StillPicture(QStringLiteral("sunset.png"), QSize(640, 360)),
                                SampleGif(QStringLiteral("fireworks.gif"))});
    return form;
}

// Ends the pretended run when the driver closes the window, which would
// otherwise ask whether to cancel it.
class TEndRunOnClose : public QObject
{
public:
    explicit TEndRunOnClose(TMainForm& form) : QObject(&form), FForm(form) { form.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only the state changes here; the base class returns false, so the form still receives
        // the close event afterwards.
        if (watched == &FForm && e->type() == QEvent::Close)
            FForm.LeaveConvertingState();
        return QObject::eventFilter(watched, e);
    }

private:
    TMainForm& FForm;
};

// A message of the pretended run 1.
void Send(TMainForm& form, unsigned msg, qintptr wParam, qintptr lParam)
{
    // sendEvent delivers at once and takes no ownership, so an event on the stack will do and
    // messages arrive in the order sent.
    TEngineMessageEvent event(msg, wParam, lParam, {}, 1);
    QCoreApplication::sendEvent(&dynamic_cast<TRunControl*>(form.RunPart())->Receiver(), &event);
}

} // namespace

std::unique_ptr<QWidget> MainWindowWithTasks()
{
    return WindowWithTasks();
}

std::unique_ptr<QWidget> MainWindowMinimum()
{
    std::unique_ptr<TMainForm> form = WindowWithTasks();
    form->resize(form->minimumSize());
    return form;
}

std::unique_ptr<QWidget> MainWindowConverting()
{
    std::unique_ptr<TMainForm> form = WindowWithTasks();
    // Four jobs: the first done, the second on its way.
    form->EnterConvertingState();
    new TEndRunOnClose(*form);
    // Follow gets the same run number that Send puts into its events, and comes before the first
    // of them. Job places count from 0: PackJobPlace(1, 4) with 57 is the second of four jobs at
    // 57.
    dynamic_cast<TRunControl*>(form->RunPart())->Receiver().Follow(1);
    Send(*form, WM_CONVERT_PROGRESS, PackJobPlace(0, 4), 100);
    Send(*form, WM_CONVERT_SUCCESS, 4, 0);
    Send(*form, WM_CONVERT_PROGRESS, PackJobPlace(1, 4), 57);
    return form;
}

std::unique_ptr<QWidget> MainWindowPreviewStopped()
{
    std::unique_ptr<TMainForm> form = WindowWithTasks();
    // Pauses first, then steps five frames on. The buttons are looked up by object name, so these
    // strings must match the names the form gives them.
    form->findChild<QAbstractButton*>(QStringLiteral("btnPause"))->click();
    for (int i = 0; i < 5; ++i)
        form->findChild<QAbstractButton*>(QStringLiteral("btnNextFrame"))->click();
    return form;
}
