#pragma once
// Every message box of the program goes through this one interface, so that
// tests can replace it and never see a modal window.
#include <QString>

#include <memory>

enum class TMsgIcon { None, Information, Warning, Error, Question };

class IMessageBoxes
{
public:
    virtual ~IMessageBoxes() = default;
    // A notice with one OK button.
    virtual void ShowMessage(const QString& text, const QString& caption, TMsgIcon icon) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;
};

// The boxes in use: the Qt message boxes unless replaced. Without a screen to
// show them on (the offscreen or minimal platform), notices go to standard
// error and questions are answered No.
IMessageBoxes& MessageBoxes();
// Replaces the boxes (tests); nullptr restores the Qt message boxes.
void SetMessageBoxes(std::unique_ptr<IMessageBoxes> boxes);
// True when windows reach a screen (not the offscreen or minimal platform).
bool CanShowWindows();
