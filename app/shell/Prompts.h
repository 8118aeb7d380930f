#pragma once
// Every system dialog and desktop service the windows use (message boxes, the
// file, folder and colour pickers, opening an address or a folder) goes through
// this one interface, so that tests can replace it and never see a modal window.
#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

enum class TMsgIcon { None, Information, Warning, Error, Question };

class IPrompts
{
public:
    virtual ~IPrompts() = default;
    // A notice with one OK button.
    virtual void ShowMessage(const QString& text, const QString& caption, TMsgIcon icon) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;
    // Closes the question AskYesNo shows at the moment, as if answered No:
    // what it asked about has been settled meanwhile. Nothing when none.
    virtual void CloseQuestion() {}
    // Pictures to open, with a preview beside the list; empty when cancelled.
    // selectedFilter (may be null) gives the filter to start with and receives
    // the one chosen.
    virtual QStringList GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter, QString* selectedFilter) = 0;
    // One file to open; empty when cancelled.
    virtual QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    // A folder; empty when cancelled.
    virtual QString SelectFolder(QWidget* parent, const QString& caption, const QString& initial) = 0;
    // A colour; false (chosen untouched) when cancelled.
    virtual bool PickColor(QWidget* parent, QColor initial, QColor* chosen) = 0;
    // The web address in the browser.
    virtual bool OpenUrl(const QString& url) = 0;
    // The folder in the file manager.
    virtual bool OpenDir(const QString& folder) = 0;
    // The file's folder in the file manager, with the file selected where the
    // file manager can do that.
    virtual bool OpenFileDir(const QString& file) = 0;
};

// The desktop services, telling the user in a notice titled caption what
// could not be opened and why when they fail: a folder that is not there, or
// no program on this system to open it.
void OpenDirOrTell(const QString& folder, const QString& caption);
// The file's folder with the file selected; its folder when the file is gone.
void OpenFileDirOrTell(const QString& file, const QString& caption);
// what: the page in the user's words ("the help pages").
void OpenUrlOrTell(const QString& url, const QString& what, const QString& caption);

// The prompts in use: Qt's dialogs unless replaced. Without a screen to show
// them on (the offscreen or minimal platform), notices go to standard error,
// questions are answered No and pickers are cancelled.
IPrompts& Prompts();
// Replaces the prompts (tests); nullptr restores Qt's.
void SetPrompts(std::unique_ptr<IPrompts> prompts);
// True when windows reach a screen (not the offscreen or minimal platform).
bool CanShowWindows();
