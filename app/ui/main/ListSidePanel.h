#pragma once
// The left side of the window's client area (pnlLeft): the task list in its
// thin frame, and under it the strip with "Check / Uncheck all" and the run's
// progress bar and counter. It marks the rows as a run goes, takes the
// picture files dropped or handed to it, and answers the list's own keys.
#include "RunWindow.h"

#include <QWidget>

class QCheckBox;
class QColor;
class QKeyEvent;
class QLabel;
class TAnchors;
class TCvProj;
class TCvTask;
class TqamImage;
class TqamProgressBar;
class TTaskListView;

class TListSidePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize DESIGN_SIZE{507, 281};
    static constexpr int MIN_WIDTH = 200;
    static constexpr int BOTTOM_STRIP_HEIGHT = 27;

    TListSidePanel(TCvProj& proj, TAnchors& anchors, QWidget* parent = nullptr);

    TTaskListView* TaskList() const { return lvTask; }
    // The run's progress: the bar at percent (unchanged for a negative one)
    // and the "n / N" counter; an empty counter hides them.
    void ShowRunProgress(int percent, const QString& counter);
    // The task's row, if it has one, shows the mark and the text in its
    // progress cell, and comes into view while converting or done.
    void MarkRow(const TCvTask& task, IRunWindow::TRowMark mark, const QString& progress);
    // Adds the picture files the add dialog offers; the others are named
    // together in one message.
    void AddPictureFiles(const QStringList& files);
    // Hides the progress bar and its counter.
    void HideRunProgress();
    // The bar's background, the colour of the window around it.
    void SetProgressBackColor(const QColor& color);

signals:
    // Delete in the list.
    void RemoveKeyPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Why the file is not even read, in the user's words; empty when it may
    // be read.
    static QString RefusalOf(const QString& file, const QString& filter);
    bool ListKeyDown(const QKeyEvent& key);
    // "Check / Uncheck all" as the rows are: all, none or some checked.
    void ShowCheckedRows(Qt::CheckState state);
    void CreateListFrame(TAnchors& anchors);
    void CreateBottomStrip(TAnchors& anchors);

    TTaskListView* lvTask = nullptr;
    TqamImage* imgTaskTop = nullptr;
    TqamImage* imgTaskTopRight = nullptr;
    TqamImage* imgTaskRight = nullptr;
    TqamImage* imgTaskBottom = nullptr;
    TqamImage* imgTaskRightBottom = nullptr;
    QWidget* Panel3 = nullptr;
    QCheckBox* cbxCheck = nullptr;
    TqamProgressBar* ProgressBar1 = nullptr;
    QLabel* lblProgress = nullptr;
};
