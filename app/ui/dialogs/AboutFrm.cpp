/*
 * Shows a modal About box whose banner, texts and support link are built in code. The constructor
 * sizes the form first, because building the controls reads its width, and places them last,
 * because placement reads their sizes. PlaceTexts works from current sizes, so it runs again after
 * a DPI change. A skin may supply its own banner; without one, the picture loaded at construction
 * stays.
 */
#include "AboutFrm.h"

#include "CvApp.h"
#include "DesignSkin.h"
#include "ProductSettings.h"
#include "TqamButton.h"
#include "TqamImage.h"
#include "UIApp.h"
#include "UIUtils.h"
#include "UrlLabel.h"

#include <QApplication>
#include <QDate>
#include <QLabel>

namespace {

// Gap in pixels between the right edge of the banner and the right edge of the version text drawn
// over it.
constexpr int BannerRightInset = 13;

QString ProgramVersion()
{
    // The built-in constant stands in when there is no application object, so the form can still
    // be built.
    return App() ? App()->ProductVersion() : QString::fromUtf8(product::Version);
}

QString SupportAddress()
{
    return App() ? App()->SupportLink() : QString::fromUtf8(product::SupportLink);
}

const char* const WarningText =
    "Warning: this computer program is protected by copyright law and international treaties. "
    "Unauthorized reproduction or distribution of this program, or any portion of it, may result "
    "in severe civil and criminal penalties, and will be prosecuted to the maximum extent possible "
    "under the law.";

} // namespace

void TAboutForm::Execute()
{
    // The form lives on the stack and exec() blocks, so it is destroyed once the user closes it.
    // With no active window the parent is null.
    TAboutForm form(QApplication::activeWindow());
    form.exec();
}

TAboutForm::TAboutForm(QWidget* parent) : TBaseUIForm(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    SetClientSize(438, 337);
    btnOkMe->hide();
    btnCancelMe->hide();
    BuildControls();
    FormCreate();
    PlaceTexts();
}

void TAboutForm::BuildControls()
{
    Image1 = new TqamImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->SetStretch(true);
    Image1->setGeometry((width() - 387) / 2, 45, 387, 85);
    Image1->LoadPicture(DesignSkinDir() + QStringLiteral("video.jpg"));

    lblVersion = new QLabel(QStringLiteral("Ver %1").arg(ProgramVersion()), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    QFont bold(FormFontFamily());
    bold.setPixelSize(12);
    bold.setBold(true);
    lblVersion->setFont(bold);
    // The version text lies over the banner, hence white instead of the palette's usual text
    // colour.
    QPalette white = lblVersion->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblVersion->setPalette(white);

    lblWarning = new QLabel(QLatin1String(WarningText), this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);
    lblWarning->setGeometry(40, 148, width() - 80, 80);
    lblWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Read once, so the text shown and the link opened come from the same address.
    const QString address = SupportAddress();
    ulblHp = new TUrlLabel(this);
    ulblHp->setObjectName(QStringLiteral("ulblHp"));
    ulblHp->setText(QStringLiteral("Support: ") + TApp::LinkDisplayText(address));
    ulblHp->SetUrl(address);
    // The x of 0 is provisional: PlaceTexts centres the label and keeps just the y set here.
    ulblHp->move(0, 244);

    lblCopyright = new QLabel(QStringLiteral("Copyright \u00a9 %1 %2. All rights reserved.")
                                  .arg(QDate::currentDate().year())
                                  .arg(QString::fromUtf8(product::StudioName)),
                              this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->move(0, 272);
}

void TAboutForm::CentreHorizontally(QWidget* control)
{
    // The width must be fitted to the text before it is used: a 200 pixel control in a 438 pixel
    // form lands at x = 119.
    control->adjustSize();
    control->move((width() - control->width()) / 2, control->y());
}

void TAboutForm::PlaceTexts()
{
    Image1->move((width() - Image1->width()) / 2, Image1->y());
    lblVersion->adjustSize();
    // QRect::right() is left + width - 1, so the 1 is added back to get the true edge. A banner at
    // x 25, 387 wide, ends at 412, and the text then ends at 399.
    lblVersion->move(Image1->geometry().right() + 1 - BannerRightInset - lblVersion->width(),
                     Image1->y() + Image1->height() - 10 - lblVersion->height());
    lblVersion->raise();
    CentreHorizontally(ulblHp);
    CentreHorizontally(lblCopyright);
}

void TAboutForm::ApplySkin()
{
    TBaseUIForm::ApplySkin();
    LoadFormSkin(this);
    const QPixmap banner = TUIApp::AboutPicture(SkinDir());
    if (!banner.isNull())
        Image1->SetPicture(banner);
}

void TAboutForm::AdjustLayoutForDpi()
{
    TBaseUIForm::AdjustLayoutForDpi();
    PlaceTexts();
}
