#pragma once
// The main window's toolbar: Add, Remove, Remove all, Move up, Move down and
// Options along the left, Help with its menu at the right; Ctrl+O adds files
// and F1 opens the manual from anywhere in the window. The list commands
// and Options go to the window as signals; the Help menu's pages, the log
// folder and About need nothing of the window and open here.
#include <QWidget>

class QMenu;
class TAnchors;
class TqamButton;
class TqamImage;

class TToolbar : public QWidget
{
    Q_OBJECT

public:
    // Where the toolbar sits in the window at its design size; it stretches
    // with the window's width.
    static constexpr QRect DESIGN_PLACE{0, 28, 880, 40};

    explicit TToolbar(QWidget* window);

    // The commands on rows wait for rows, and the list stays as it is during a
    // run.
    void EnableCommands(bool hasRows, bool converting);
    // Back on its row after the screen's density moved it.
    void PlaceRow();

signals:
    void AddClicked();
    void RemoveClicked();
    void RemoveAllClicked();
    void MoveUpClicked();
    void MoveDownClicked();
    void OptionsClicked();

private:
    void CreateButtons();
    void CreateHelpMenu();
    void ShowHelpMenu();
    void OpenHelpContent();
    void OpenSupportCenter();
    void LocateLogFile();

    TAnchors* FAnchors = nullptr;
    TqamButton* btnAdd = nullptr;
    TqamButton* btnRemove = nullptr;
    TqamButton* btnRemoveAll = nullptr;
    TqamButton* btnUp = nullptr;
    TqamButton* btnDown = nullptr;
    TqamImage* imgSeparator = nullptr;
    TqamButton* btnOption = nullptr;
    TqamButton* btnHelp = nullptr;
    QMenu* pmHelp = nullptr;
};
