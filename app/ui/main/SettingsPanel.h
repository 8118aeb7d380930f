#pragma once
// The settings panel under the task list: the output folder, the output name
// of the focused task with its format's extension, the video format, and the
// picture format and quality of extracted frames, with "Find target", "More
// info...", "Batch extract" and "Extract image serial". It builds and places
// its own controls (the window only places the panel, along its bottom left),
// loads them from a task, writes the user's changes back and enables them.
#include "Ffvclutils.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;
class TCvConfig;
class TCvProj;
class TCvTask;
class TqamButton;
class TqamButtonEdit;
class TqamEdit;
class TTaskListView;

class TSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    // Where the panel sits in the window at its design size (880 x 480); it
    // keeps its distance to the window's bottom edge.
    static constexpr QRect DESIGN_PLACE{0, 370, 680, 110};

    // config may be nullptr (then the built-in defaults stand for its values).
    TSettingsPanel(TCvProj& proj, TTaskListView& list, const TCvConfig* config, QWidget* parent = nullptr);

    // The format combo's places and the format list; dpi96 is false on a
    // screen of another density, where the texts need more room.
    void SetupVideoMode(bool dpi96);

    // Loads the panel from the task, or its empty state for nullptr, without
    // running a change handler; enabled when a task is given and no run is on.
    void ShowTaskSettings(TCvTask* task);
    // One control (sender) or, for nullptr, the title, picture format and
    // quality into the task; nothing for a null task.
    void SaveControlToTask(TCvTask* task, const QObject* sender);
    void EnableSettingsControls(bool enabled);

    // Whether a run is on; none unless set.
    void SetConvertingQuery(std::function<bool()> converting) { FConverting = std::move(converting); }
    // The video output settings dialog for the focused task; true when the
    // user changed it. None unless set.
    void SetOutputInfoDialog(std::function<bool(TCvTask&)> dialog) { FOutputInfoDialog = std::move(dialog); }

    // "More info...": the focused task's video output settings.
    void btnTaskInfoClick();


    // "Batch extract": the extraction takes every checked task, not only the
    // focused one.
    bool BatchExtract() const;
    // The output folder as the box shows it.
    QString OutputText() const;
    void SetFindTargetEnabled(bool enabled);
    // After the skin is loaded: "More info..." wears "Find target"'s pictures.
    void ShareButtonPictures();

signals:
    void ExtractClicked();
    void FindTargetClicked();

private:
    void CreateControls();
    void ColourTexts();
    void ConnectHandlers();
    void LoadFormatIcons();
    void FitImageFormatCombo();
    // The quality only where the picture format has one (JPEG).
    void EnableQualityForFormat();

    void acSaveCurrTaskExecute(const QObject* sender);
    void cbVFChange();
    void edtTitleChange();
    QString TitleAsOutputName(const TCvTask& task) const;
    void edtOutputChange();
    void edtOutputButtonClick();
    void cbxUseInputClick();

    TCvProj& FProj;
    TTaskListView& FList;
    const TCvConfig* FConfig;
    std::function<bool()> FConverting;
    std::function<bool(TCvTask&)> FOutputInfoDialog;

    QLabel* lblOutput = nullptr;
    TqamButtonEdit* edtOutput = nullptr;
    TqamButton* btnTarget = nullptr;
    QLabel* lblSWFTitle = nullptr;
    TqamEdit* edtTitle = nullptr;
    QLabel* lblExt = nullptr;
    QCheckBox* cbxUseInput = nullptr;
    TqamButton* btnTaskInfo = nullptr;
    QLabel* lblSWFSize = nullptr;
    QComboBox* cbVF = nullptr;
    QLabel* lblImageFormat = nullptr;
    QComboBox* cbFormat = nullptr;
    QLabel* lblQuality = nullptr;
    QComboBox* cbQuality = nullptr;
    QCheckBox* cbxBatch = nullptr;
    TqamButton* btnExtract = nullptr;
};
