#pragma once
// Settings dialogs under test: recording prompts, a fresh configuration whose
// file lies in the test's data folder, and a project with GIF tasks.
#include "CvProj.h"
#include "ShellFixture.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

#include <functional>
#include <memory>

class QWidget;

class DialogTest : public ShellTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh configuration (no file yet), project and prompt record.
    void Restart();
    // A task for a new GIF of that screen size.
    TCvTask& AddGifTask(QSize size);
    TCvConfig& Config() { return *CvConfig(); }

    // Runs act on the modal dialog once it is shown, then closes the dialog
    // with Cancel if act left it open, so a test never hangs.
    static void WhenModal(std::function<void(QWidget*)> act);

    std::unique_ptr<TCvProj> FProj;

private:
    int FGifCount = 0;
};

// Every stored field of a task, and of a logo, as "name=value" in declaration
// order, so two states compare (and print) field by field.
QStringList TaskFields(const TCvTask& task);
QStringList LogoFields(const TLogoSet& logo);

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
