// The overwrite question and the About box, driven as modal dialogs.
#include "AboutFrm.h"
#include "CvApp.h"
#include "MessageFrm.h"
#include "OverwriteFrm.h"
#include "ShellFixture.h"
#include "TqamButton.h"
#include "TqamImage.h"
#include "UrlLabel.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Runs act on the modal dialog once it is up; that dialog, still open two
// seconds later, is closed, so a failing case ends instead of hanging. (Any
// other dialog open then is a later test's.)
template <typename Form>
void WhenModal(std::function<void(Form&)> act)
{
    // Both timers share this holder. It stays null when no matching dialog was found and turns
    // null when the dialog is destroyed, so the later timer can't touch a dead one.
    auto watched = std::make_shared<QPointer<QWidget>>();
    QTimer::singleShot(0, [act, watched] {
        auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form) << "no modal dialog";
        *watched = form;
        act(*form);
    });
    QTimer::singleShot(2000, [watched] {
        if (QWidget* left = *watched; left && left->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            left->close();
        }
    });
}

// Gives the prompt without the line breaks put in for wrapping, so that it compares with the plain
// sentence.
QString ShownPrompt(const TOverwriteForm& form)
{
    return form.lblPrompt->text().remove(QLatin1Char('\n'));
}

TEST(OverwriteFormTest, EachWayOfClosingGivesItsAnswer)
{
    const struct
    {
        const char* Name;
        std::function<void(TOverwriteForm&)> Act;
        TOverwriteFlag Answer;
    } cases[] = {
        {"Overwrite", [](TOverwriteForm& f) { f.btnOkMe->click(); }, owOverwrite},
        {"Skip", [](TOverwriteForm& f) { f.btnCancelMe->click(); }, owNo},
        {"Overwrite all", [](TOverwriteForm& f) { f.btnAll->click(); }, owOverwriteAll},
        {"Stop", [](TOverwriteForm& f) { f.btnCancel->click(); }, owCancel},
        {"close button", [](TOverwriteForm& f) { f.btnCloseMe->click(); }, owCancel},
        {"Esc", [](TOverwriteForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, owCancel},
        {"Enter on Yes", [](TOverwriteForm& f) { QTest::keyClick(f.btnOkMe, Qt::Key_Return); }, owOverwrite},
    };
    // Execute blocks until the dialog closes, so each action has to be queued before the call.
    for (const auto& c : cases) {
        WhenModal<TOverwriteForm>(c.Act);
        EXPECT_EQ(TOverwriteForm::Execute(QStringLiteral("/tmp/out.mp4")), c.Answer) << c.Name;
    }
    // The callable that MakeOverwritePrompt returns must give the same answer as a direct Execute.
    WhenModal<TOverwriteForm>([](TOverwriteForm& f) { f.btnAll->click(); });
    EXPECT_EQ(MakeOverwritePrompt()(QStringLiteral("/tmp/out.mp4")), owOverwriteAll);
}

TEST(OverwriteFormTest, TheNameIsShownLiterallyAndALongOneGrowsTheDialog)
{
    TOverwriteForm shortForm;
    const int designHeight = shortForm.height();
    // The name holds printf marks, a QString place marker and a tag, which a second round of
    // formatting would alter.
    shortForm.SetFileName(QStringLiteral("/tmp/a%s%d%1<b>.mp4"));
    EXPECT_EQ(ShownPrompt(shortForm), QStringLiteral("File \"/tmp/a%s%d%1<b>.mp4\" already exists, overwrite it?"));
    EXPECT_EQ(shortForm.height(), designHeight);

    // Names without spaces still wrap, so the whole path is seen.
    QString path = QStringLiteral("/home/user/videos");
    // path is captured by reference, so each pass of the loops below measures the path as grown so
    // far.
    auto text = [&path] { return QStringLiteral("File \"%1\" already exists, overwrite it?").arg(path); };
    while (shortForm.PromptLineCount(text()) < 2)
        path += QStringLiteral("/folder");
    TOverwriteForm twoLines;
    twoLines.SetFileName(path);
    EXPECT_EQ(twoLines.height(), designHeight);
    while (shortForm.PromptLineCount(text()) < 5)
        path += QStringLiteral("/folder");

    // Two lines still fit the design height, so five lines need three more: at a line spacing of
    // 15 the dialog would grow by 45 pixels. Five lines also mean four breaks in the text.
    TOverwriteForm fiveLines;
    fiveLines.SetFileName(path);
    const int line = fiveLines.lblPrompt->fontMetrics().lineSpacing();
    EXPECT_EQ(fiveLines.height(), designHeight + 3 * line);
    EXPECT_EQ(fiveLines.lblPrompt->height(), 5 * line);
    EXPECT_EQ(fiveLines.lblPrompt->text().count(QLatin1Char('\n')), 4);
    EXPECT_EQ(ShownPrompt(fiveLines), text());
    // The buttons moved down with the bottom edge.
    EXPECT_EQ(fiveLines.btnCancel->geometry().bottom(), fiveLines.height() - 1 - 21);
    // The taller label must not run into the buttons.
    EXPECT_GE(fiveLines.btnCancel->y(), fiveLines.lblPrompt->geometry().bottom());
}

// The buttons of a question say what they do, also with the shipped language
// file loaded, whose texts for the base dialog's OK and Cancel must not reach
// them.
class AnswerCaptionsTest : public ShellTest
{
};

TEST_F(AnswerCaptionsTest, TheButtonsNameTheirAnswers)
{
    for (const bool withLanguage : {false, true}) {
        SCOPED_TRACE(withLanguage);
        // Declared before the forms, so the services outlive them within each pass. The first pass
        // has none and checks the captions the forms bring themselves.
        std::unique_ptr<TApp> services = withLanguage ? std::make_unique<TApp>(ExeDir()) : nullptr;
        TOverwriteForm form;
        EXPECT_EQ((QStringList{form.btnOkMe->text(), form.btnCancelMe->text(), form.btnAll->text(),
                               form.btnCancel->text()}),
                  (QStringList{"Overwrite", "Skip", "Overwrite all", "Stop"}));
        // A caption wider than its button would be cut off, so the text is measured in the
        // button's own font.
        for (TqamButton* button : {form.btnOkMe, form.btnCancelMe, form.btnAll, form.btnCancel})
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
                << button->text().toStdString();
        const TMessageForm question(QStringLiteral("Cancel conversion now?"), QString(), TMsgIcon::Question, true,
                                    nullptr);
        EXPECT_EQ((QStringList{question.btnOkMe->text(), question.btnCancelMe->text()}), (QStringList{"Yes", "No"}));
    }
}

// Keeps a TApp alive around each test, since the About box takes its support link and skin folder
// from there. It is built once the base fixture has made the program folder and released before
// that fixture is taken down.
class AboutFormTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        FApp = std::make_unique<TApp>(ExeDir());
    }
    void TearDown() override
    {
        FApp.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<TApp> FApp;
};

TEST_F(AboutFormTest, TheLinkNamesTheSupportPageAndOpensIt)
{
    // The label shows the address in its display form, but the click must open the full address.
    const QString address = FApp->SupportLink();
    TAboutForm form;
    EXPECT_EQ(form.ulblHp->text(), QStringLiteral("Support: ") + TApp::LinkDisplayText(address));
    EXPECT_TRUE(form.lblVersion->text().startsWith(QStringLiteral("Ver ")));
    EXPECT_TRUE(form.lblCopyright->text().contains(QStringLiteral("Vexo Studio")));
    // isHidden is already meaningful before the form is shown; isVisible would be false for every
    // child at this point.
    EXPECT_TRUE(form.btnOkMe->isHidden() && form.btnCancelMe->isHidden());
    // The version sits 13 pixels inside the banner's right edge.
    EXPECT_EQ(form.lblVersion->geometry().right(), form.Image1->geometry().right() - 13);

    form.show();
    QTest::mouseClick(form.ulblHp, Qt::LeftButton);
    EXPECT_EQ(FakePrompts().Calls, QStringList{QStringLiteral("OpenUrl ") + address});
}

TEST_F(AboutFormTest, EscClosesIt)
{
    // Without this flag the test would also pass if Execute returned without ever showing the
    // dialog.
    bool shown = false;
    WhenModal<TAboutForm>([&shown](TAboutForm& f) {
        shown = true;
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    TAboutForm::Execute();
    EXPECT_TRUE(shown);
}

TEST_F(AboutFormTest, TheSkinsBannerReplacesTheBuiltInOne)
{
    QImage banner(387, 85, QImage::Format_RGB32);
    banner.fill(Qt::darkGreen);
    // The picture has to be in the skin folder before the form is constructed.
    QDir().mkpath(FApp->SkinDir());
    ASSERT_TRUE(banner.save(FApp->SkinDir() + QStringLiteral("video.jpg"), "JPEG"));
    TAboutForm form;
    const QColor shown = form.Image1->Picture().toImage().pixelColor(40, 40);
    // Dark green is 0, 128, 0, and JPEG doesn't keep colours exactly, so the channels are compared
    // with wide limits.
    EXPECT_LT(shown.red(), 20);
    EXPECT_GT(shown.green(), 90);
}

} // namespace
