#include "SettingsPanel.h"

#include "App.h"
#include "BasUtils.h"
#include "CvApp.h"
#include "CvConfig.h"
#include "CvProj.h"
#include "DesignSkin.h"
#include "ImageQualityBox.h"
#include "NameAliases.h"
#include "Prompts.h"
#include "TaskListView.h"
#include "TaskValues.h"
#include "TqamButton.h"
#include "TqamButtonEdit.h"
#include "TqamEdit.h"
#include "UIUtils.h"
#include "VideoFormatCombo.h"
#include "VideoFormatFacts.h"
#include "WidgetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>


namespace {

const QColor SELECTED_ITEM_COLOR(210, 223, 244);
const QColor DISABLED_TEXT_COLOR(128, 128, 128);
const QColor PANEL_TEXT_COLOR(Qt::white);
// A 16 px icon drawn one pixel down leaves one pixel free below it: 1 + 16 + 1 = 18.
constexpr int FORMAT_ITEM_HEIGHT = 18;
// The icon ends at 3 + 16 = 19, which leaves 5 px before the text.
constexpr int FORMAT_TEXT_INDENT = 24;

// The format list's items: the icon at (3, 1) in its own size, the text 24 px
// in, a light blue bar under the selected item.
class TVideoFormatDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        // The base class paints nothing here, so the background has to be laid over the whole item
        // before icon and text.
        painter->fillRect(r, selected ? SELECTED_ITEM_COLOR : option.palette.base().color());
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        // An item without an icon keeps the text indent, so the names stay in line.
        if (!icon.isNull())
            painter->drawPixmap(r.left() + 3, r.top() + 1, icon.pixmap(option.decorationSize));
        const bool enabled = option.state & QStyle::State_Enabled;
        painter->setPen(enabled ? option.palette.text().color() : DISABLED_TEXT_COLOR);
        painter->drawText(r.adjusted(FORMAT_TEXT_INDENT, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still comes from the base class; only the height is fixed.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(FORMAT_ITEM_HEIGHT);
        return size;
    }
};

// Callers append relative paths directly, so the fallback adds the slash that applicationDirPath
// leaves off.
QString ProgramFolder()
{
    const TApp* app = App();
    return app ? app->ExeDir() : QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

} // namespace

// The config may be nullptr; ShowTaskSettings then shows PNG and the default quality when no task
// is focused.
TSettingsPanel::TSettingsPanel(TCvProj& proj, TTaskListView& list, const TCvConfig* config, QWidget* parent)
    : QWidget(parent), FProj(proj), FList(list), FConfig(config)
{
    setObjectName(QStringLiteral("pnlSettings"));
    setGeometry(DESIGN_PLACE);
    CreateControls();
    ColourTexts();
    // Connected last, so that values the controls receive while they are created do not reach a
    // task.
    ConnectHandlers();
}

// The controls at their design places in the window, less the panel's own.
void TSettingsPanel::CreateControls()
{
    QWidget* host = this;
    lblOutput = NewLabel("lblOutput", tr("Output"), QPoint(31, 379), Qt::AlignRight | Qt::AlignVCenter, host);
    edtOutput = new TqamButtonEdit(host);
    edtOutput->setObjectName(QStringLiteral("edtOutput"));
    edtOutput->setGeometry(73, 377, 265, 22);
    edtOutput->SetButtonIcon(QIcon(ProgramPicture(FolderIconResource())));
    btnTarget = NewTextButton("btnTarget", tr("Find target"), QRect(345, 376, 88, 23), host);
    lblSWFTitle = NewLabel("lblSWFTitle", tr("Title"), QPoint(44, 410), Qt::AlignRight | Qt::AlignVCenter, host);
    edtTitle = new TqamEdit(host);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setGeometry(72, 406, 89, 22);
    lblExt = NewLabel("lblExt", QString(), QPoint(166, 410), Qt::AlignLeft | Qt::AlignVCenter, host);
    // The label is created empty and gets its width here, as room for the extension that is filled
    // in later.
    lblExt->resize(70, lblExt->height());
    cbxUseInput = NewCheckBox("cbxUseInput", tr("Use input path"), host);
    cbxUseInput->setGeometry(238, 412, 97, 17);
    btnTaskInfo = NewTextButton("btnTaskInfo", tr("More info..."), QRect(345, 407, 88, 23), host);
    lblSWFSize = NewLabel("lblSWFSize", tr("Format"), QPoint(17, 444), Qt::AlignRight | Qt::AlignVCenter, host);
    cbVF = NewDropDown("cbVF", {}, host);
    cbVF->setGeometry(72, 441, 234, 22);
    // A combo does not take ownership of its delegate, so the delegate is made the combo's child.
    cbVF->setItemDelegate(new TVideoFormatDelegate(cbVF));
    cbVF->setMaxVisibleItems(12);
    cbVF->setIconSize(QSize(16, 16));
    // Hidden and empty until SetupVideoMode fills it.
    cbVF->hide();
    lblImageFormat = NewLabel("lblImageFormat", tr("Image"), QPoint(315, 444), Qt::AlignRight | Qt::AlignVCenter, host);
    cbFormat = NewDropDown("cbFormat", ImageFormatChoices(), host);
    cbFormat->setGeometry(347, 442, 61, 22);
    lblQuality = NewLabel("lblQuality", tr("Quality"), QPoint(416, 444), Qt::AlignLeft | Qt::AlignVCenter, host);
    cbQuality = NewEditableCombo("cbQuality", ImageQualityChoices(), host);
    cbQuality->setGeometry(452, 442, 47, 22);
    cbxBatch = NewCheckBox("cbxBatch", tr("Batch extract"), host);
    cbxBatch->setGeometry(511, 420, 97, 17);
    btnExtract = NewTextButton("btnExtract", tr("Extract image serial"), QRect(511, 441, 128, 23), host);  // clear of Convert at the minimum width
    // The places above are the window's; the panel starts at its own place.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->move(control->pos() - DESIGN_PLACE.topLeft());
}

// The panel sits on the window's dark frame: its texts are light.
void TSettingsPanel::ColourTexts()
{
    for (QWidget* text : std::initializer_list<QWidget*>{lblOutput, lblSWFTitle, lblExt, cbxUseInput, lblSWFSize,
                                                        lblImageFormat, lblQuality, cbxBatch})
        SetTextColor(text, PANEL_TEXT_COLOR);
}

void TSettingsPanel::ConnectHandlers()
{
    // The new format is saved first, then the quality box is adjusted to it.
    connect(cbFormat, &QComboBox::currentIndexChanged, this, [this] {
        acSaveCurrTaskExecute(cbFormat);
        EnableQualityForFormat();
    });
    // The combo is editable, so the handler follows the text: a typed quality counts like one
    // picked from the list.
    connect(cbQuality, &QComboBox::currentTextChanged, this, [this] { acSaveCurrTaskExecute(cbQuality); });
    connect(cbVF, &QComboBox::currentIndexChanged, this, &TSettingsPanel::cbVFChange);
    connect(edtTitle, &QLineEdit::textChanged, this, &TSettingsPanel::edtTitleChange);
    connect(edtOutput, &TqamButtonEdit::textChanged, this, &TSettingsPanel::edtOutputChange);
    connect(edtOutput, &TqamButtonEdit::ButtonClick, this, &TSettingsPanel::edtOutputButtonClick);
    // Unlike toggled, clicked comes only from the user, so setting the check box from code does
    // not run the handler.
    connect(cbxUseInput, &QCheckBox::clicked, this, &TSettingsPanel::cbxUseInputClick);
    connect(btnTaskInfo, &TqamButton::clicked, this, &TSettingsPanel::btnTaskInfoClick);
    connect(btnExtract, &TqamButton::clicked, this, &TSettingsPanel::ExtractClicked);
    connect(btnTarget, &TqamButton::clicked, this, &TSettingsPanel::FindTargetClicked);
}

bool TSettingsPanel::BatchExtract() const
{
    return cbxBatch->isChecked();
}

QString TSettingsPanel::OutputText() const
{
    return edtOutput->text();
}

void TSettingsPanel::SetFindTargetEnabled(bool enabled)
{
    btnTarget->setEnabled(enabled);
}

void TSettingsPanel::ShareButtonPictures()
{
    btnTaskInfo->AssignBitmap(*btnTarget);
}

void TSettingsPanel::SetupVideoMode(bool dpi96)
{
    cbVF->show();
    lblSWFSize->setText(tr("Format"));
    lblImageFormat->setText(tr("Image"));
    const int comboTop = cbFormat->y() - 1;
    if (dpi96) {
        lblImageFormat->move(315, lblImageFormat->y());
        cbFormat->move(347, cbFormat->y());
        lblQuality->move(416, lblQuality->y());
        cbQuality->setGeometry(452, cbQuality->y(), 47, cbQuality->height());
        cbVF->setGeometry(edtTitle->x(), comboTop, 234, cbVF->height());
    } else {
        lblImageFormat->move(382, lblImageFormat->y());
        cbFormat->setGeometry(425, cbFormat->y(), cbFormat->width() - 4, cbFormat->height());
        lblQuality->move(496, lblQuality->y());
        cbQuality->setGeometry(545, cbQuality->y(), 51, cbQuality->height());
        cbVF->setGeometry(edtTitle->x(), comboTop, 293, cbVF->height());
        cbxBatch->move(cbxBatch->x() + 22, cbxBatch->y());
        btnExtract->move(btnExtract->x() + 22, btnExtract->y());
    }
    FitImageFormatCombo();
    for (QLabel* label : {lblImageFormat, lblQuality, lblSWFSize})
        label->adjustSize();
    // The labels end just before their combos whatever the font's width.
    for (auto [label, combo] : {std::pair{lblImageFormat, cbFormat}, std::pair{lblQuality, cbQuality}})
        label->move(combo->x() - label->width() - 3, label->y());
    cbxUseInput->resize(std::max(cbxUseInput->width(), cbxUseInput->sizeHint().width()), cbxUseInput->height());
    OfferedFormats();
    FillVideoFormatCombo(cbVF);
    LoadFormatIcons();
}

// "Bitmap" is wider in the desktop's fonts than in the design's, which cut it
// to "Bitma": the image format combo takes the width its longest choice needs
// from the video format combo on its left, which has room to spare.
void TSettingsPanel::FitImageFormatCombo()
{
    const int extra = std::max(0, cbFormat->sizeHint().width() - cbFormat->width());
    cbVF->resize(cbVF->width() - extra, cbVF->height());
    cbFormat->setGeometry(cbFormat->x() - extra, cbFormat->y(), cbFormat->width() + extra, cbFormat->height());
}

void TSettingsPanel::LoadFormatIcons()
{
    // The program folder's icons, else the ones built into the program.
    const QString folder = ProgramFolder() + QStringLiteral("resource/Video/");
    // The format is read from the item's data, not from its position, so the list may leave
    // formats out or order them freely.
    for (int i = 0; i < cbVF->count(); ++i) {
        const QString file = FormatIconFile(static_cast<TVideoFormat>(cbVF->itemData(i).toInt()));
        // A format without an icon file keeps its text only, and so does one whose picture is
        // found in neither place.
        if (file.isEmpty())
            continue;
        QPixmap picture = ProgramPicture(folder + file);
        if (picture.isNull())
            picture = ProgramPicture(DesignVideoIconDir() + file);
        if (!picture.isNull())
            cbVF->setItemIcon(i, QIcon(picture));
    }
}

// Without a task the panel shows the project's folder and the configured image defaults, and its
// controls are disabled.
void TSettingsPanel::ShowTaskSettings(TCvTask* task)
{
    if (task) {
        SetControlValue(edtOutput, FProj.OutputFolder(*task));
        SetControlValue(edtTitle, TNameAliases::Instance().Shown(task->FOutputName));
        SetControlValue(cbFormat, static_cast<int>(task->FImageFormat));
        SetControlValue(cbQuality, QString::number(task->FImageQuality));
        SetControlValue(lblExt, OutputExt(*task));
        SelectVideoFormat(cbVF, task->FVideoFormat);
    } else {
        // With the input path in use and no task there is no folder to name, so the field stays
        // empty.
        SetControlValue(edtOutput, FProj.FUseInputDir ? QString() : FProj.FOutputDir);
        SetControlValue(edtTitle, QString());
        SetControlValue(cbFormat, FConfig ? static_cast<int>(FConfig->DefImageFormat()) : static_cast<int>(gpitPng));
        SetControlValue(cbQuality, QString::number(FConfig ? FConfig->DefImageQuality() : DEFAULT_IMAGE_QUALITY));
        SetControlValue(lblExt, QString());
    }
    SetControlValue(cbxUseInput, FProj.FUseInputDir);
    // FConverting may be unset, which counts as no run. A task without a run enables the controls;
    // no task, or a run under way, disables them.
    EnableSettingsControls(task && !(FConverting && FConverting()));
}

// The sender says which value to store. nullptr stores title, image format and quality together,
// and a sender other than the two combos stores nothing. The video format is not handled here but
// in cbVFChange.
void TSettingsPanel::SaveControlToTask(TCvTask* task, const QObject* sender)
{
    if (!task)
        return;
    if (sender == cbFormat) {
        // The list position is the enum value, so ImageFormatChoices must keep the enum's order.
        // An empty selection, index -1, becomes 0.
        task->FImageFormat = static_cast<TGPImageType>(std::max(cbFormat->currentIndex(), 0));
    } else if (sender == cbQuality) {
        // The task keeps the quality in one byte, so the parsed number has to lie within 0 to 255.
        task->FImageQuality = static_cast<std::uint8_t>(ImageQualityFromText(cbQuality->currentText()));
    } else if (!sender) {
        task->FOutputName = TitleAsOutputName(*task);
        task->FImageFormat = static_cast<TGPImageType>(std::max(cbFormat->currentIndex(), 0));
        task->FImageQuality = static_cast<std::uint8_t>(ImageQualityFromText(cbQuality->currentText()));
    }
}

void TSettingsPanel::EnableSettingsControls(bool enabled)
{
    // The find target button is left out on purpose of this list: SetFindTargetEnabled switches it
    // separately.
    const QList<QWidget*> controls = {edtTitle,       edtOutput,  cbxUseInput, btnExtract, btnTaskInfo, cbxBatch,
                                      cbFormat,       cbQuality,  cbVF,        lblImageFormat, lblQuality,
                                      lblSWFSize,     lblOutput,  lblSWFTitle, lblExt};
    for (QWidget* control : controls)
        control->setEnabled(enabled);
    // The loop treats the quality box like the rest, whatever the image format, so its state is
    // settled again afterwards.
    EnableQualityForFormat();
}

// The leading :: is needed because this method's name hides the free function. The label then
// follows the state the box was given.
void TSettingsPanel::EnableQualityForFormat()
{
    ::EnableQualityForFormat(cbFormat, cbQuality);
    lblQuality->setEnabled(cbQuality->isEnabled());
}

// The handlers pass the combo that changed, so an edit over several selected rows sets that one
// value and leaves their other settings alone.
void TSettingsPanel::acSaveCurrTaskExecute(const QObject* sender)
{
    for (TCvTask* task : FList.SelectedOrFocusedTasks())
        SaveControlToTask(task, sender);
}

void TSettingsPanel::cbVFChange()
{
    const TVideoFormat format = GetSelectedVideoFormat(cbVF);
    for (TCvTask* task : FList.SelectedOrFocusedTasks()) {
        // Each task passes in its own video quality, so selected tasks do not take over each
        // other's. Size and bitrate are worked out after the format has been applied.
        ApplyVideoFormat(*task, format, task->FVideoQuality, true);
        RecalcSizeAndBitrate(*task);
    }
    FList.RefreshOutputFormatColumn();
    const TCvTask* focused = FList.FocusedTask();
    // The extension belongs to the focused task even when several were changed, and is cleared
    // when no row has the focus.
    lblExt->setText(focused ? OutputExt(*focused) : QString());
}

// Only the focused task is renamed, even with several rows selected, so they do not all end up
// with one output name.
void TSettingsPanel::edtTitleChange()
{
    if (TCvTask* task = FList.FocusedTask())
        task->FOutputName = TitleAsOutputName(*task);
}

// An output name that is not text shows as near as text comes; as long as
// that text stands, the name keeps its bytes.
QString TSettingsPanel::TitleAsOutputName(const TCvTask& task) const
{
    const QString typed = edtTitle->text();
    return typed == TNameAliases::Instance().Shown(task.FOutputName) ? task.FOutputName : typed;
}

// A folder typed here applies to the whole project and ends the use of the input path, so the
// check box is cleared to match.
void TSettingsPanel::edtOutputChange()
{
    FProj.FUseInputDir = false;
    FProj.FOutputDir = AddDirChar(edtOutput->text());
    SetControlValue(cbxUseInput, false);
}

void TSettingsPanel::edtOutputButtonClick()
{
    const QString folder = Prompts().SelectFolder(edtOutput->window(), tr("Select output directory"), edtOutput->text());
    // An empty answer means no folder was chosen: project and panel stay as they are.
    if (folder.isEmpty())
        return;
    FProj.FOutputDir = AddDirChar(folder);
    FProj.FUseInputDir = false;
    SetControlValue(edtOutput, folder);
    SetControlValue(cbxUseInput, false);
}

void TSettingsPanel::cbxUseInputClick()
{
    FProj.FUseInputDir = cbxUseInput->isChecked();
    const TCvTask* focused = FList.FocusedTask();
    // With no row focused, ticking empties the field and clearing the tick brings back FOutputDir,
    // which this handler leaves untouched.
    SetControlValue(edtOutput, focused ? FProj.OutputFolder(*focused) : (FProj.FUseInputDir ? QString() : FProj.FOutputDir));
}

void TSettingsPanel::btnTaskInfoClick()
{
    TCvTask* focused = FList.FocusedTask();
    // The dialog is supplied from outside and may be unset; the button then does nothing.
    if (!focused || !FOutputInfoDialog)
        return;
    if (FOutputInfoDialog(*focused)) {
        // Files handed over by another start while the dialog was open have
        // moved the focus on: the panel shows the row the user now sees.
        ShowTaskSettings(FList.FocusedTask());
        FList.RefreshOutputFormatColumn();
    }
}
