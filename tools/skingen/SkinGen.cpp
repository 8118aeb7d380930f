// skingen <source folder> [<skin folder name>]: draws the default skin, the
// row and format icons, the About banner and the program icon, writes them
// into the source tree and lists them in the design-time resource file.
#include "Glyphs.h"
#include "SkinArt.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

#include <cstdio>
#include <map>
#include <vector>

using namespace SkinArt;

namespace {

struct TButtonState
{
    const char* Word;
    TFace Face;
};
// The words become part of the file names, so each button yields four files, one per state.
const TButtonState BUTTON_STATES[] = {
    {"normal", TFace::Normal}, {"hot", TFace::Hot}, {"down", TFace::Down}, {"disabled", TFace::Disabled}};

// Everything written, by the resource alias group it belongs to.
struct TOutput
{
    // Absolute and without a trailing slash, since paths are built by adding a slash and a
    // relative name.
    QString Root;
    QString SkinDir;                                // resources/Skin/<name>
    // The map sorts by prefix, which fixes the order of the groups in the resource file; within a
    // group the files keep the order of writing.
    std::map<QString, std::vector<QString>> Groups; // alias prefix -> source-relative files
    // Counts pictures that could not be saved. A failure does not stop the run, but main turns a
    // count above zero into exit code 1.
    int Failures = 0;

    // Saves one picture below Root and records it under its group. A picture that fails to save is
    // counted and not recorded, so the resource file lists only files that were written.
    void Write(const QImage& image, const QString& relative, const QString& group, const char* format)
    {
        const QString path = Root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // BMP and JPG pictures are stored without alpha, so they are converted to an opaque format
        // first. PNG pictures keep their transparency.
        const bool opaque = qstrcmp(format, "PNG") != 0;
        const QImage out = opaque ? image.convertToFormat(QImage::Format_RGB32) : image;
        if (!out.save(path, format, qstrcmp(format, "JPG") == 0 ? 92 : -1)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++Failures;
            return;
        }
        Groups[group].push_back(relative);
    }
    void Skin(const QImage& image, const QString& name)
    {
        // The group "skin" becomes the resource prefix, and the suffix of the name selects the
        // format: .jpg is saved as JPG, anything else as BMP.
        Write(image, SkinDir + QLatin1Char('/') + name, QStringLiteral("skin"),
              name.endsWith(QLatin1String(".jpg")) ? "JPG" : "BMP");
    }
    void Button(const QString& prefix, const std::function<QImage(TFace)>& draw)
    {
        // Calls `draw` once per state and finishes before returning, so callers may pass lambdas
        // that capture their locals by reference. The prefix "TMainForm.btnAdd" gives
        // "TMainForm.btnAdd.normal.bmp" and three more.
        for (const TButtonState& state : BUTTON_STATES)
            Skin(draw(state.Face), prefix + QLatin1Char('.') + QLatin1String(state.Word) + QStringLiteral(".bmp"));
    }
};

QImage Cut(const QImage& canvas, int x, int y, int w, int h)
{
    return canvas.copy(x, y, w, h);
}

// A frame piece cut out of a window canvas; negative places count from the
// right or bottom edge.
struct TPiece
{
    const char* Name;
    int X, Y, W, H;
};

void CutPieces(TOutput& out, const QImage& canvas, const QString& prefix, std::initializer_list<TPiece> pieces)
{
    for (const TPiece& piece : pieces) {
        // On the 880 x 480 canvas a piece at (-349, -121) starts at (531, 359) and, being 349 x
        // 121, ends exactly in the lower right corner. Zero means the left or top edge.
        const int x = piece.X < 0 ? canvas.width() + piece.X : piece.X;
        const int y = piece.Y < 0 ? canvas.height() + piece.Y : piece.Y;
        out.Skin(Cut(canvas, x, y, piece.W, piece.H), prefix + QLatin1String(piece.Name) + QStringLiteral(".bmp"));
    }
}

using TGlyph = std::function<void(QPainter&, const QRectF&, const QColor&, double alpha)>;

// A second dimming factor beside the ink of InkFor, for the glyph functions that take an alpha.
double AlphaFor(TFace face)
{
    return face == TFace::Disabled ? 0.45 : 1.0;
}

// --- main window ---------------------------------------------------------

void MainFrame(TOutput& out, const QImage& canvas)
{
    // The corner pieces are at least 25 px wide, enough to hold the outline's 24 px rounding. The
    // edge pieces come from the straight stretches between them, where the canvas does not change
    // along the edge, so they can be repeated or stretched. Sizes here must follow the band
    // heights and the groove position in MainCanvas.
    CutPieces(out, canvas, QStringLiteral("TMainForm."),
              {{"imgTop", 200, 0, 16, 72},           {"imgLeft", 0, 200, 14, 16},
               {"imgRight", -10, 200, 10, 16},       {"imgBottom", 200, -121, 16, 121},
               {"imgLeftTop", 0, 0, 25, 78},         {"imgRightTop", -25, 0, 25, 77},
               {"imgLeftBottom", 0, -156, 25, 156},  {"imgRightBottom", -349, -121, 349, 121}});

    // The separator between the list buttons and Options.
    QImage separator = Cut(canvas, 262, 28, 2, 40);
    for (int y = 0; y < 40; ++y) {
        // The strength rises over the first 8 rows and falls over the last 8: 0 at y = 0, 0.5 at y
        // = 4, 1 from y = 8 to 31, and 0 again at y = 39. The ends therefore melt into the
        // toolbar. The left column goes dark and the right one light, which gives an engraved
        // look.
        const double fade = std::min({1.0, y / 8.0, (39 - y) / 8.0});
        separator.setPixelColor(0, y, Mix(separator.pixelColor(0, y), QColor(74, 49, 10), fade));
        separator.setPixelColor(1, y, Mix(separator.pixelColor(1, y), QColor(176, 134, 70), fade));
    }
    out.Skin(separator, "TMainForm.imgSeparator.bmp");

    // The task list's thin frame: a dark line along the list, window colour around.
    const QColor line(58, 38, 8);
    // The predicate gets coordinates within the piece and tells which pixels belong to the dark
    // line; the others stay Window.
    auto piece = [&](int pw, int ph, const std::function<bool(int, int)>& isLine) {
        QImage image = NewImage(pw, ph, Window);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                if (isLine(x, y))
                    image.setPixelColor(x, y, line);
        return image;
    };
    out.Skin(piece(16, 4, [](int, int y) { return y == 3; }), "TMainForm.imgTaskTop.bmp");
    // A single pixel, where the last row of the top piece meets the first column of the right
    // piece.
    out.Skin(piece(3, 4, [](int x, int y) { return x == 0 && y == 3; }), "TMainForm.imgTaskTopRight.bmp");
    out.Skin(piece(3, 16, [](int x, int) { return x == 0; }), "TMainForm.imgTaskRight.bmp");
    out.Skin(piece(16, 4, [](int, int y) { return y == 0; }), "TMainForm.imgTaskBottom.bmp");
    // This piece is 4 px wide, not 3. Its pixel x = 1 has two columns to its right, just as x = 0
    // has in the right piece, so the line turns the corner when both are aligned at the right.
    out.Skin(piece(4, 4, [](int x, int y) { return y == 0 && x <= 1; }), "TMainForm.imgTaskRightBottom.bmp");

    // The preview's thin frame pieces: one dark colour, so any piece fits any side.
    for (const char* name : {"Image8", "Image9", "Image10", "imgPreviewBottom", "Image12", "Image13", "Image14", "Image15"})
        out.Skin(NewImage(4, 4, QColor(46, 30, 4)), QStringLiteral("TMainForm.%1.bmp").arg(QLatin1String(name)));
}

void CaptionButtons(TOutput& out, const QImage& canvas)
{
    // Left is the button's x on the main canvas. btnMax and btnRestore share 827, so either
    // picture fits the same place.
    struct TCaptionButton { const char* Name; int Left; std::function<void(QPainter&, const QRectF&, const QColor&)> Glyph; };
    const TCaptionButton buttons[] = {
        {"btnMin", 807, Glyphs::Minimise}, {"btnMax", 827, Glyphs::Maximise},
        {"btnRestore", 827, Glyphs::Restore}, {"btnCloseMe", 847, Glyphs::Close}};
    for (const TCaptionButton& b : buttons) {
        const bool close = QLatin1String(b.Name) == QLatin1String("btnCloseMe");
        out.Button(QStringLiteral("TMainForm.") + QLatin1String(b.Name), [&](TFace face) {
            // Rows 8 to 24 lie within the caption band, whose colour depends on the row alone. The
            // top value must therefore match the button's place in the window, or the shading
            // shows a step.
            return ButtonPicture(canvas, {b.Left, 8}, {17, 17}, face, [&](QPainter& p, const QRectF& box, TFace f) {
                // The close button gets a solid red plate when hot or down; its normal and
                // disabled faces go through PlateFace like the others.
                if (close && (f == TFace::Hot || f == TFace::Down)) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(f == TFace::Hot ? QColor(214, 62, 44) : QColor(160, 40, 28));
                    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
                } else {
                    PlateFace(p, box, f, 4);
                }
                b.Glyph(p, box.adjusted(2, 2, -2, -2), InkFor(f));
            });
        });
    }
}

void Toolbar(TOutput& out, const QImage& canvas)
{
    struct TToolButton { const char* Name; int Left; TGlyph Glyph; };
    // Adapts the glyph functions without an alpha parameter to TGlyph by dropping the alpha. For
    // these the disabled look comes from the ink alone.
    auto plain = [](void (*glyph)(QPainter&, const QRectF&, const QColor&)) {
        return TGlyph([glyph](QPainter& p, const QRectF& box, const QColor& ink, double) { glyph(p, box, ink); });
    };
    const TToolButton buttons[] = {
        {"btnAdd", 22, Glyphs::AddDocument},       {"btnRemove", 70, Glyphs::RemoveDocument},
        {"btnRemoveAll", 118, Glyphs::RemoveAll},  {"btnUp", 166, plain(Glyphs::ArrowUp)},
        {"btnDown", 214, plain(Glyphs::ArrowDown)}, {"btnOption", 270, plain(Glyphs::Gear)}};
    for (const TToolButton& b : buttons)
        out.Button(QStringLiteral("TMainForm.") + QLatin1String(b.Name), [&](TFace face) {
            // Rows 31 to 65, inside the toolbar gradient of rows 29 to 69, so the cut background
            // continues the band around the button.
            return ButtonPicture(canvas, {b.Left, 31}, {40, 35}, face, [&](QPainter& p, const QRectF& box, TFace f) {
                PlateFace(p, box.adjusted(2, 1, -2, -1), f, 6);
                const double shift = f == TFace::Down ? 1 : 0;
                // The 24 x 28 glyph is centred in the 40 x 35 picture: 8 px at each side, 3.5 px
                // above and below. When pressed it moves one pixel right and down.
                b.Glyph(p, QRectF(8 + shift, 3.5 + shift, 24, 28), InkFor(f), AlphaFor(f));
            });
        });

    out.Button(QStringLiteral("TMainForm.btnHelp"), [&](TFace face) {
        return ButtonPicture(canvas, {807, 37}, {55, 23}, face, [&](QPainter& p, const QRectF& box, TFace f) {
            const QRectF plate = box.adjusted(0.5, 0.5, -0.5, -0.5);
            // A light tint, stronger when hot; the pressed state replaces it with a dark one just
            // below.
            QColor fill(255, 240, 210, f == TFace::Hot ? 70 : f == TFace::Down ? 0 : 28);
            if (f == TFace::Down)
                fill = QColor(40, 24, 0, 80);
            p.setPen(QPen(QColor(255, 236, 200, f == TFace::Disabled ? 40 : 100), 1.0));
            p.setBrush(fill);
            p.drawRoundedRect(plate, 11, 11);
            // Alpha 0, so the disc passed to Question adds no colour and the plate shows through.
            QColor disc(255, 255, 255, 0);
            // The glyph takes x = 4 to 20 of the 55 px, which leaves the rest of the plate free.
            Glyphs::Question(p, QRectF(4, 3.5, 16, 16), InkFor(f), disc);
        });
    });
}

// Pill buttons whose caption the button draws; the ends (16 px) stay unstretched.
void PillButton(TOutput& out, const QString& prefix, QSize size, const QColor& background)
{
    // The pill's corners are round, so `background` shows in them and must equal the surface the
    // button stands on: Window on the main form, white in the dialog.
    out.Button(prefix, [&](TFace face) {
        return ButtonPicture(background, size, face, [](QPainter& p, const QRectF& box, TFace f) { PillFace(p, box, f); });
    });
}

// The run buttons: the glyph at the left, the caption left to the button
// (centred, best with a bold 14-15 px font and an offset of 12 px).
void RunButton(TOutput& out, const QString& prefix, const QColor& top, const QColor& bottom, const QColor& border,
               const QColor& ink, void (*glyph)(QPainter&, const QRectF&, const QColor&))
{
    out.Button(prefix, [&](TFace face) {
        return ButtonPicture(Window, {122, 52}, face, [&](QPainter& p, const QRectF& box, TFace f) {
            RunFace(p, box, f, top, bottom, border);
            const double shift = f == TFace::Down ? 1 : 0;
            // The glyph fills x = 13 to 34 and moves by one pixel when pressed. Its disabled ink
            // is set here rather than by InkFor, because `ink` is chosen per button for a coloured
            // body.
            glyph(p, QRectF(13 + shift, 13 + shift, 21, 21), f == TFace::Disabled ? QColor(220, 206, 180) : ink);
        });
    });
}

void ConvertCircle(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.setPen(QPen(ink, 2.0));
    p.setBrush(Qt::NoBrush);
    // The 2 px pen reaches 1 px to either side of the ellipse, so with this inset the ring just
    // touches the edge of the box.
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    // The uneven margins shift the play sign's box half a pixel to the right of the ring's centre.
    Glyphs::Play(p, box.adjusted(3, 3, -2, -3), ink);
}

void StopCircle(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.setPen(QPen(ink, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    Glyphs::Stop(p, box.adjusted(4, 4, -4, -4), ink);
}

void PlayerButtons(TOutput& out)
{
    struct TPlayerButton { const char* Name; void (*Glyph)(QPainter&, const QRectF&, const QColor&); };
    const TPlayerButton buttons[] = {{"btnPlay", Glyphs::Play}, {"btnPause", Glyphs::Pause},
                                     {"btnPriorFrame", Glyphs::PriorFrame}, {"btnNextFrame", Glyphs::NextFrame}};
    for (const TPlayerButton& b : buttons)
        out.Button(QStringLiteral("TMainForm.") + QLatin1String(b.Name), [&](TFace face) {
            return ButtonPicture(Window, {35, 24}, face, [&](QPainter& p, const QRectF& box, TFace f) {
                PlayerFace(p, box, f);
                const double shift = f == TFace::Down ? 1 : 0;
                // Centred in 35 x 24: 10.5 px left and right, 4 px above and below, plus the
                // pressed shift.
                b.Glyph(p, QRectF(10.5 + shift, 4 + shift, 14, 16), InkFor(f));
            });
        });
}

// --- dialogs -------------------------------------------------------------

void DialogFrame(TOutput& out, const QImage& canvas)
{
    // The top pieces hold the 32 rows of the dialog band, the corners of 34 rows going two rows
    // further into the client. The corner pieces are at least 22 px wide and so contain the 18.5
    // px rounding.
    CutPieces(out, canvas, QStringLiteral("TBaseUIForm."),
              {{"imgTop", 200, 0, 16, 32},            {"imgLeft", 0, 150, 11, 16},
               {"imgRight", -11, 150, 11, 16},        {"imgBottom", 200, -12, 16, 12},
               {"imgTopLeft", 0, 0, 23, 34},          {"imgTopRight", -24, 0, 24, 34},
               {"imgBottomLeft", 0, -24, 23, 24},     {"imgBottomRight", -22, -24, 22, 24}});

    // BMP files carry no transparency here, so the mark is painted onto the piece of caption it
    // will cover: rows 8 to 23, at x = 15.
    QImage icon = Cut(canvas, 15, 8, 16, 16).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    Glyphs::ProgramMark(p, QRectF(0, 0, 16, 16));
    p.end();
    out.Skin(icon, "TBaseUIForm.imgIco.bmp");

    // This button stands on the white client area, hence the white corners.
    PillButton(out, QStringLiteral("TBaseUIForm.btnOkMe"), {71, 23}, Qt::white);
}

// --- icons and the banner ------------------------------------------------

QImage Badge(QSize size, const QString& text, const QColor& color, const QColor& ink)
{
    QImage image = NewImage(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF body = QRectF(0, 0, size.width(), size.height()).adjusted(0.5, 1.5, -0.5, -1.5);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, color.lighter(125));
    fill.setColorAt(1, color);
    p.setPen(QPen(color.darker(150), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(body, 3, 3);
    p.setPen(ink);
    // Leaves 17 px for the text in a 20 px badge. Short names start at 10 px, and longer ones such
    // as FLAC shrink as far as needed. The pen set above is the text colour.
    FitText(p, body.adjusted(1, 0, -1, 0), text, QStringLiteral("Nimbus Sans Narrow"), 10, true);
    return image;
}

void FormatIcons(TOutput& out)
{
    // File is the name of the PNG without its suffix, Text the label painted on it. The two differ
    // for some entries: "mpeg2" shows MPG.
    struct TFormatIcon { const char* File; const char* Text; QColor Color; };
    const QColor hd(226, 176, 52), audio(40, 140, 130);
    const TFormatIcon icons[] = {
        {"avi", "AVI", QColor(52, 100, 196)},     {"flv", "FLV", QColor(200, 56, 48)},
        {"ipod", "iPod", QColor(110, 116, 128)},  {"mkv", "MKV", QColor(36, 140, 160)},
        {"mov", "MOV", QColor(126, 76, 176)},     {"mp4", "MP4", QColor(54, 150, 70)},
        {"psp", "PSP", QColor(40, 60, 130)},      {"wmv", "WMV", QColor(226, 122, 30)},
        {"mpeg2", "MPG", QColor(140, 96, 44)},    {"webm", "WEB", QColor(150, 40, 120)},
        {"HD MP4", "MP4", hd}, {"HD MPEG2", "MPG", hd}, {"HD AVI", "AVI", hd}, {"HD WMV", "WMV", hd}, {"HD MOV", "MOV", hd},
        {"ogg", "OGG", audio}, {"aac", "AAC", audio}, {"ac3", "AC3", audio}, {"mp3", "MP3", audio}, {"wav", "WAV", audio},
        {"wma", "WMA", audio}, {"flac", "FLAC", audio}, {"ape", "APE", audio}, {"m4a", "M4A", audio}};
    for (const TFormatIcon& icon : icons) {
        // The comparison with `hd` decides the ink, so an entry in exactly that light gold gets
        // dark text and the rest get white.
        const QColor ink = icon.Color == hd ? QColor(60, 36, 0) : QColor(255, 255, 255);
        out.Write(Badge({20, 16}, QLatin1String(icon.Text), icon.Color, ink),
                  QStringLiteral("resources/resource/Video/%1.png").arg(QLatin1String(icon.File)),
                  QStringLiteral("video"), "PNG");
    }
}

// A small sheet of paper with a coloured band naming the picture format.
QImage PictureKindIcon(const QString& text, const QColor& color)
{
    QImage image = NewImage(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath sheet;
    // The upper right corner is cut off between (10.5, 0.5) and (13.5, 3.5), like a folded sheet.
    // Half coordinates keep the 1 px outline sharp.
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(120, 120, 120), 1.0));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The band spans the full 16 px, wider than the sheet, to give the letters as much room as
    // possible.
    p.drawRoundedRect(QRectF(0, 6, 16, 8), 1.5, 1.5);
    p.setPen(Qt::white);
    FitText(p, QRectF(0, 5.5, 16, 9), text, QStringLiteral("Nimbus Sans Narrow"), 9, true);
    return image;
}

void RowIcons(TOutput& out)
{
    auto status = [](void (*draw)(QPainter&, const QRectF&)) {
        QImage image = NewImage(16, 16);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, QRectF(0, 0, 16, 16));
        return image;
    };
    // The position in this array becomes the file name, 0.png to 6.png, and the row image index
    // described in the resource file. Reordering it changes which icon a row shows.
    const QImage icons[] = {status(Glyphs::Converting), status(Glyphs::Failed), status(Glyphs::Done),
                            PictureKindIcon(QStringLiteral("GIF"), QColor(142, 68, 173)),
                            PictureKindIcon(QStringLiteral("BMP"), QColor(40, 128, 150)),
                            PictureKindIcon(QStringLiteral("JPG"), QColor(214, 110, 20)),
                            PictureKindIcon(QStringLiteral("PNG"), QColor(46, 140, 70))};
    for (int i = 0; i < 7; ++i)
        out.Write(icons[i], QStringLiteral("app/ui/frame/design/rows/%1.png").arg(i), QStringLiteral("rows"), "PNG");
}

void ProgramIcons(TOutput& out)
{
    // The mark is drawn anew at each size instead of being scaled, so its edges stay crisp.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QImage image = NewImage(size, size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        Glyphs::ProgramMark(p, QRectF(0, 0, size, size));
        // Painting must be finished before the image is saved.
        p.end();
        out.Write(image, QStringLiteral("app/ui/frame/design/vexo-%1.png").arg(size), QStringLiteral("icons"), "PNG");
    }
    // The output folder edit's browse button.
    QImage folder = NewImage(16, 16);
    QPainter p(&folder);
    p.setRenderHint(QPainter::Antialiasing);
    Glyphs::Folder(p, QRectF(0, 0, 16, 16), QColor(120, 80, 10));
    p.end();
    out.Write(folder, QStringLiteral("app/ui/frame/design/folder-16.png"), QStringLiteral("icons"), "PNG");
}

QImage Banner()
{
    QImage image = NewImage(387, 85);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient back(0, 0, 387, 85);
    back.setColorAt(0, QColor(150, 106, 40));
    back.setColorAt(0.55, QColor(98, 66, 14));
    back.setColorAt(1, QColor(58, 38, 6));
    p.fillRect(image.rect(), back);
    // Film frames fading out to the right, behind the version text.
    p.setPen(Qt::NoPen);
    // Six frames 34 px apart, alternately at y = 14 and 20, with alpha falling from 22 to 7 in
    // steps of 3.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(255, 226, 160, 22 - i * 3));
        p.drawRoundedRect(QRectF(190 + i * 34, 14 + (i % 2) * 6, 28, 22), 3, 3);
    }
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRect(QRectF(0, 78, 387, 7));
    p.setBrush(QColor(255, 222, 150, 45));
    // Perforations every 12 px on the darker strip at the bottom: the first at x = 6, the last at
    // 378.
    for (double x = 6; x < 387; x += 12)
        p.drawRoundedRect(QRectF(x, 80, 6, 3), 1, 1);
    Glyphs::ProgramMark(p, QRectF(16, 10, 58, 58));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(30);
    p.setFont(title);
    // A translucent dark copy one pixel right and down comes first as the shadow; the Cream text
    // is then drawn over it.
    p.setPen(QColor(40, 24, 0, 90));
    p.drawText(QPointF(89, 43), QStringLiteral("Vexo"));
    p.setPen(Cream);
    p.drawText(QPointF(88, 42), QStringLiteral("Vexo"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(248, 222, 176));
    p.drawText(QPointF(90, 64), QStringLiteral("GIF to Video"));
    return image;
}

void WriteResourceFile(const TOutput& out)
{
    // The folder need not exist at the start: saving the row and program icons below it has
    // created it by now, while opening a QFile would not.
    QFile file(out.Root + QStringLiteral("/app/ui/frame/DesignSkin.qrc"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write the resource file\n");
        return;
    }
    const QDir frameDir(out.Root + QStringLiteral("/app/ui/frame"));
    QTextStream s(&file);
    s << "<!DOCTYPE RCC>\n"
         "<!-- Design-time pictures compiled into the program (written by tools/skingen).\n"
         "     :/skin/<file>        the default skin folder's files, under their skin file names\n"
         "                          (\"TMainForm.btnAdd.hot.bmp\"): the skin loader loads these first,\n"
         "                          then the skin folder's own files over them.\n"
         "     :/video/<file>       the format icons of the program's resource/Video/ folder.\n"
         "     :/rows/<index>.png   the task list's row icons by image index (0 converting,\n"
         "                          1 failed, 2 done, 3 GIF, 4 BMP, 5 JPEG, 6 PNG).\n"
         "     :/icons/vexo-<size>.png  the program icon (16, 32, 48, 64, 128, 256).\n"
         "     :/icons/folder-16.png    the glyph of the output folder's browse button. -->\n"
         "<RCC version=\"1.0\">\n";
    for (const auto& [group, files] : out.Groups) {
        s << "  <qresource prefix=\"/" << group << "\">\n";
        for (const QString& relative : files) {
            // The alias is the bare file name, so names must be unique within a group, even across
            // folders.
            const QString alias = QFileInfo(relative).fileName();
            // Paths in a .qrc file are relative to the file itself. From app/ui/frame a skin
            // picture becomes "../../../resources/Skin/Default/TMainForm.btnAdd.hot.bmp".
            s << "    <file alias=\"" << alias << "\">" << frameDir.relativeFilePath(out.Root + QLatin1Char('/') + relative)
              << "</file>\n";
        }
        s << "  </qresource>\n";
    }
    s << "</RCC>\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts and text drawing in Qt need a QGuiApplication, so it is created before any picture is
    // drawn.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: skingen <source folder> [<skin folder name>]\n");
        return 2;
    }
    TOutput out;
    out.Root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    out.SkinDir = QStringLiteral("resources/Skin/") + (argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Default"));

    // One canvas serves the frame, the caption buttons and the toolbar, so their backgrounds agree
    // pixel for pixel.
    const QImage main = MainCanvas();
    MainFrame(out, main);
    CaptionButtons(out, main);
    Toolbar(out, main);
    PillButton(out, QStringLiteral("TMainForm.btnTarget"), {71, 23}, Window);
    PillButton(out, QStringLiteral("TMainForm.btnExtract"), {105, 23}, Window);
    RunButton(out, QStringLiteral("TMainForm.btnConvert"), QColor(255, 206, 104),
              QColor(222, 146, 36), QColor(120, 72, 8), QColor(66, 38, 2), ConvertCircle);
    RunButton(out, QStringLiteral("TMainForm.btnCancel"), QColor(226, 104, 78),
              QColor(170, 48, 30), QColor(96, 24, 10), QColor(255, 255, 255), StopCircle);
    PlayerButtons(out);
    DialogFrame(out, DialogCanvas());
    out.Skin(Banner(), QStringLiteral("video.jpg"));
    FormatIcons(out);
    RowIcons(out);
    ProgramIcons(out);
    // Must come after the last picture, since it lists what Write has recorded so far.
    WriteResourceFile(out);

    int count = 0;
    // Adds up recorded files, so pictures that failed to save are left out of the total.
    for (const auto& [group, files] : out.Groups)
        count += static_cast<int>(files.size());
    std::printf("%d pictures written under %s\n", count, qPrintable(out.Root));
    // Exit codes: 0 when each picture was saved, 1 when at least one failed, 2 above for a missing
    // argument.
    return out.Failures == 0 ? 0 : 1;
}
