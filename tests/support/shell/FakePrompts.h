#pragma once
// Prompts that show nothing: every call is recorded, answers come from queues
// the test fills (an empty queue answers No, Cancel or failure).
#include "Prompts.h"

#include <QColor>
#include <QStringList>

#include <deque>
#include <functional>
#include <utility>

class TFakePrompts : public IPrompts
{
public:
    // Notices and questions as "caption: text" and "caption? text".
    QStringList Shown;
    // Every call, as "<operation> <argument>" (e.g. "OpenUrl https://...").
    QStringList Calls;

    std::deque<bool> YesNoAnswers;
    // Runs while a question is open, as the events a real question's loop
    // handles would; a CloseQuestion meanwhile answers it No.
    std::function<void()> DuringQuestion;
    std::deque<QStringList> FileAnswers;    // GetOpenFileNames, and the first name for GetOpenFileName
    std::deque<QString> FolderAnswers;
    std::deque<QColor> ColorAnswers;        // an invalid colour cancels
    bool OpenResult = true;
    // The folder the last file dialog was opened in.
    QString LastDir;

    void ShowMessage(const QString& text, const QString& caption, TMsgIcon) override
    {
        Shown << caption + QStringLiteral(": ") + text;
        Calls << QStringLiteral("ShowMessage ") + text;
    }
    bool AskYesNo(const QString& text, const QString& caption) override
    {
        Shown << caption + QStringLiteral("? ") + text;
        Calls << QStringLiteral("AskYesNo ") + text;
        FClosed = false;
        if (DuringQuestion)
            std::exchange(DuringQuestion, nullptr)();
        const bool answer = Take(YesNoAnswers, false);
        return answer && !std::exchange(FClosed, false);
    }
    void CloseQuestion() override
    {
        Calls << QStringLiteral("CloseQuestion");
        FClosed = true;
    }
    QStringList GetOpenFileNames(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                                 QString* selectedFilter) override
    {
        Calls << QStringLiteral("GetOpenFileNames ") + caption;
        LastDir = dir;
        LastFilter = filter;
        const QStringList names = Take(FileAnswers, QStringList());
        if (selectedFilter && !names.isEmpty() && selectedFilter->isEmpty())
            *selectedFilter = filter.section(QStringLiteral(";;"), 0, 0);
        return names;
    }
    QString GetOpenFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        Calls << QStringLiteral("GetOpenFileName ") + caption;
        LastDir = dir;
        LastFilter = filter;
        const QStringList names = Take(FileAnswers, QStringList());
        return names.isEmpty() ? QString() : names.first();
    }
    QString SelectFolder(QWidget*, const QString& caption, const QString&) override
    {
        Calls << QStringLiteral("SelectFolder ") + caption;
        return Take(FolderAnswers, QString());
    }
    bool PickColor(QWidget*, QColor initial, QColor* chosen) override
    {
        Calls << QStringLiteral("PickColor ") + initial.name();
        const QColor colour = Take(ColorAnswers, QColor());
        if (!colour.isValid())
            return false;
        if (chosen)
            *chosen = colour;
        return true;
    }
    bool OpenUrl(const QString& url) override
    {
        Calls << QStringLiteral("OpenUrl ") + url;
        return OpenResult;
    }
    bool OpenDir(const QString& folder) override
    {
        Calls << QStringLiteral("OpenDir ") + folder;
        return OpenResult;
    }
    bool OpenFileDir(const QString& file) override
    {
        Calls << QStringLiteral("OpenFileDir ") + file;
        return OpenResult;
    }

    QString LastFilter;

private:
    bool FClosed = false;
    template <typename T>
    static T Take(std::deque<T>& queue, T otherwise)
    {
        if (queue.empty())
            return otherwise;
        T answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};
