// Times adding files to the main window's task list, the way the add command
// does it (each row shown as it comes):
//     MainWindowBench [--runs N] file ...
// Prints the median and the slowest run in milliseconds. Runs offscreen unless
// a platform is chosen.
#include "CvConfig.h"
#include "MainFrm.h"
#include "TaskListView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList files = QApplication::arguments().mid(1);
    int runs = 5;
    if (files.size() >= 2 && files.first() == QLatin1String("--runs")) {
        runs = std::max(1, files.at(1).toInt());
        files = files.mid(2);
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: MainWindowBench [--runs N] file ...\n");
        return 2;
    }
    std::vector<qint64> times;
    for (int run = 0; run < runs; ++run) {
        SetCvConfig(std::make_unique<TCvConfig>());
        {
            TMainForm form;
            form.show();
            QApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            form.TaskList()->AddFiles(files);
            QApplication::processEvents();
            times.push_back(clock.elapsed());
            if (form.TaskList()->topLevelItemCount() != files.size()) {
                std::fprintf(stderr, "only %d of %d files were added\n", form.TaskList()->topLevelItemCount(),
                             static_cast<int>(files.size()));
                return 1;
            }
            SetCvConfig(nullptr);  // nothing to save
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("add %d files: median %lld ms, slowest %lld ms (%d runs)\n", static_cast<int>(files.size()),
                static_cast<long long>(times[times.size() / 2]), static_cast<long long>(times.back()), runs);
    return 0;
}
