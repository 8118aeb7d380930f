#pragma once
// The prompts on Qt's own dialogs and the desktop's services. Message boxes
// and questions sit over the window the user is working in. Without a screen
// to show them on (the offscreen or minimal platform), notices go to standard
// error, questions are answered No and pickers are cancelled.
#include "Prompts.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QFileDialog;

class TQtPrompts : public IPrompts
{
public:
    void ShowMessage(const QString& text, const QString& caption, TMsgIcon icon) override;
    bool AskYesNo(const QString& text, const QString& caption) override;
    void CloseQuestion() override;
    QStringList GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                 QString* selectedFilter) override;
    QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QString SelectFolder(QWidget* parent, const QString& caption, const QString& initial) override;
    bool PickColor(QWidget* parent, QColor initial, QColor* chosen) override;
    bool OpenUrl(const QString& url) override;
    bool OpenDir(const QString& folder) override;
    bool OpenFileDir(const QString& file) override;

    // The picture a message box shows for icon; null for none.
    static QPixmap IconPicture(TMsgIcon icon);
    // Qt's own file dialog as the add dialog shows it: a preview of the
    // picture under the cursor beside the list, the detail columns fitted to
    // their texts.
    static void SetUpPictureDialog(QFileDialog& dialog);

protected:
    // The window a message box belongs to: the open dialog, else the active
    // window; nullptr when the program has none.
    static QWidget* DialogParent();
    // Shows the question modally as the one CloseQuestion closes (questions
    // may nest: the newest is that one); true when it was accepted.
    bool ExecQuestion(QDialog& question);

private:
    QPointer<QDialog> FQuestion;
};
