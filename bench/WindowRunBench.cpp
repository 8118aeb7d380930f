// Converts one file through the main window, as a user's Convert click does,
// for comparison with the command line on the same file and output:
//   WindowRunBench IN OUT.mp4
// Prints the milliseconds from the click to the end of the run. Questions are
// answered No and nothing is shown; the configuration lives where
// XDG_DATA_HOME points.
#include "CvConfig.h"
#include "CvProj.h"
#include "CvTask.h"
#include "MainFrm.h"
#include "Prompts.h"
#include "TaskListView.h"
#include "TqamButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

// Shows nothing and answers every question No.
class TSilentPrompts : public IPrompts
{
public:
    void ShowMessage(const QString& text, const QString&, TMsgIcon) override
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    }
    bool AskYesNo(const QString&, const QString&) override { return false; }
    QStringList GetOpenFileNames(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        return {};
    }
    QString GetOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString SelectFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool PickColor(QWidget*, QColor, QColor*) override { return false; }
    bool OpenUrl(const QString&) override { return false; }
    bool OpenDir(const QString&) override { return false; }
    bool OpenFileDir(const QString&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: WindowRunBench IN OUT.mp4\n");
        return 2;
    }
    SetCvConfig(std::make_unique<TCvConfig>());
    SetPrompts(std::make_unique<TSilentPrompts>());
    int status = 1;
    {
        TMainForm form;
        form.show();
        form.TaskList()->AddFiles({QFileInfo(args[1]).absoluteFilePath()});
        TCvProj& proj = form.Proj();
        if (proj.FTasks.Count() != 1)
            return 1;
        // The output the command line gives the same request.
        const QFileInfo output(args[2]);
        TCvTask& task = *proj.FTasks.Items(0);
        task.FOutputName = output.completeBaseName();
        proj.FOutputDir = output.absolutePath() + QLatin1Char('/');
        proj.FUseInputDir = false;
        ApplyVideoFormat(task, VideoFormatFromExt(output.suffix()), task.FVideoQuality, true);
        RecalcSizeAndBitrate(task);
        form.ShowTaskSettings(&task);

        // VEXO_BENCH_PAUSE_PREVIEW: the preview stands still during the run.
        if (qEnvironmentVariableIsSet("VEXO_BENCH_PAUSE_PREVIEW"))
            form.findChild<QAbstractButton*>(QStringLiteral("btnPause"))->click();
        // VEXO_BENCH_CLICK_AFTER_MS: the window runs that long before the
        // click, as a user looks at it first (what it does meanwhile counts).
        if (const int wait = qEnvironmentVariableIntValue("VEXO_BENCH_CLICK_AFTER_MS"); wait > 0) {
            QEventLoop looking;
            QTimer::singleShot(wait, &looking, &QEventLoop::quit);
            looking.exec();
        }
        QElapsedTimer clock;
        clock.start();
        form.findChild<QAbstractButton*>(QStringLiteral("btnConvert"))->click();
        // The window's own event loop, as in the program: a loop that polled
        // processEvents would keep one core busy beside the run.
        QEventLoop loop;
        QTimer endCheck;
        QObject::connect(&endCheck, &QTimer::timeout, &loop, [&] {
            if (!form.Converting() && !proj.Running())
                loop.quit();
        });
        endCheck.start(5); // a late look adds to the figure: at most 5 ms
        loop.exec();
        std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
        status = QFileInfo(args[2]).size() > 0 ? 0 : 1;
    }
    SetPrompts(nullptr);
    SetCvConfig(nullptr);
    return status;
}
