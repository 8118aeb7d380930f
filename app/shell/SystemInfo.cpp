/*
 * Answers questions about the system from Qt alone, keeping no state. The language number comes
 * from a fixed table searched by language and territory; the system's description and the screen's
 * figures are asked of Qt afresh at each call. Without a GUI application or a screen the screen
 * functions give zeros instead of failing, so a run without a display can call them too.
 */
#include "SystemInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

#include <array>

namespace {

// One row of the table below. A language has rows for some territories with a number of their own,
// and one AnyTerritory row for the rest. The table's size is written out: a row too many does not
// compile, and a row too few leaves a zeroed one at the end.
struct TLanguageId
{
    QLocale::Language Language;
    QLocale::Territory Territory;  // AnyTerritory: the language's default
    int Id;
};

// clang-format off
constexpr std::array<TLanguageId, 60> LANGUAGE_IDS = {{
    {QLocale::English, QLocale::UnitedStates, 1033},  {QLocale::English, QLocale::UnitedKingdom, 2057},
    {QLocale::English, QLocale::Australia, 3081},     {QLocale::English, QLocale::Canada, 4105},
    {QLocale::English, QLocale::NewZealand, 5129},    {QLocale::English, QLocale::Ireland, 6153},
    {QLocale::English, QLocale::SouthAfrica, 7177},   {QLocale::English, QLocale::India, 16393},
    {QLocale::English, QLocale::AnyTerritory, 1033},
    {QLocale::Chinese, QLocale::China, 2052},         {QLocale::Chinese, QLocale::Taiwan, 1028},
    {QLocale::Chinese, QLocale::HongKong, 3076},      {QLocale::Chinese, QLocale::Singapore, 4100},
    {QLocale::Chinese, QLocale::Macao, 5124},         {QLocale::Chinese, QLocale::AnyTerritory, 2052},
    {QLocale::German, QLocale::Switzerland, 2055},    {QLocale::German, QLocale::Austria, 3079},
    {QLocale::German, QLocale::AnyTerritory, 1031},
    {QLocale::French, QLocale::Belgium, 2060},        {QLocale::French, QLocale::Canada, 3084},
    {QLocale::French, QLocale::Switzerland, 4108},    {QLocale::French, QLocale::AnyTerritory, 1036},
    {QLocale::Spanish, QLocale::Mexico, 2058},        {QLocale::Spanish, QLocale::AnyTerritory, 3082},
    {QLocale::Italian, QLocale::Switzerland, 2064},   {QLocale::Italian, QLocale::AnyTerritory, 1040},
    {QLocale::Portuguese, QLocale::Portugal, 2070},   {QLocale::Portuguese, QLocale::AnyTerritory, 1046},
    {QLocale::Dutch, QLocale::Belgium, 2067},         {QLocale::Dutch, QLocale::AnyTerritory, 1043},
    {QLocale::Swedish, QLocale::Finland, 2077},       {QLocale::Swedish, QLocale::AnyTerritory, 1053},
    {QLocale::Japanese, QLocale::AnyTerritory, 1041}, {QLocale::Korean, QLocale::AnyTerritory, 1042},
    {QLocale::Russian, QLocale::AnyTerritory, 1049},  {QLocale::Polish, QLocale::AnyTerritory, 1045},
    {QLocale::Turkish, QLocale::AnyTerritory, 1055},  {QLocale::Danish, QLocale::AnyTerritory, 1030},
    {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 1044}, {QLocale::Finnish, QLocale::AnyTerritory, 1035},
    {QLocale::Czech, QLocale::AnyTerritory, 1029},    {QLocale::Hungarian, QLocale::AnyTerritory, 1038},
    {QLocale::Greek, QLocale::AnyTerritory, 1032},    {QLocale::Hebrew, QLocale::AnyTerritory, 1037},
    {QLocale::Arabic, QLocale::AnyTerritory, 1025},   {QLocale::Thai, QLocale::AnyTerritory, 1054},
    {QLocale::Vietnamese, QLocale::AnyTerritory, 1066}, {QLocale::Indonesian, QLocale::AnyTerritory, 1057},
    {QLocale::Ukrainian, QLocale::AnyTerritory, 1058}, {QLocale::Romanian, QLocale::AnyTerritory, 1048},
    {QLocale::Hindi, QLocale::AnyTerritory, 1081},    {QLocale::Malay, QLocale::AnyTerritory, 1086},
    {QLocale::Bulgarian, QLocale::AnyTerritory, 1026}, {QLocale::Croatian, QLocale::AnyTerritory, 1050},
    {QLocale::Slovak, QLocale::AnyTerritory, 1051},   {QLocale::Slovenian, QLocale::AnyTerritory, 1060},
    {QLocale::Catalan, QLocale::AnyTerritory, 1027},  {QLocale::Persian, QLocale::AnyTerritory, 1065},
    {QLocale::Lithuanian, QLocale::AnyTerritory, 1063}, {QLocale::Latvian, QLocale::AnyTerritory, 1062},
}};
// clang-format on

// Screens exist only in a GUI application.
const QScreen* PrimaryScreen()
{
    // The cast yields null for a plain QCoreApplication and before any application object exists.
    // primaryScreen() may be null as well, so callers check the result.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

} // namespace

int WindowsLanguageId(const QLocale& locale)
{
    const QLocale::Language language = locale.language();
    QLocale::Territory territory = locale.territory();
    // Traditional script without a territory is the Taiwan form.
    if (language == QLocale::Chinese && locale.script() == QLocale::TraditionalHanScript
        && territory == QLocale::AnyTerritory)
        territory = QLocale::Taiwan;
    // Stays 1033 when the table has no row for the language at all.
    int fallback = 1033;
    for (const TLanguageId& entry : LANGUAGE_IDS) {
        if (entry.Language != language)
            continue;
        // An exact territory wins wherever its row stands: Austrian German passes the Swiss row
        // (2055) and returns 3079.
        if (entry.Territory == territory)
            return entry.Id;
        // Only remembered, since an exact row may still follow. German in Liechtenstein matches
        // neither 2055 nor 3079 and ends with 1031.
        if (entry.Territory == QLocale::AnyTerritory)
            fallback = entry.Id;
    }
    return fallback;
}

QString OSDescription()
{
    QString text = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelVersion()
        + QLatin1Char(')');
    // Names such as x86_64 and arm64 match, i386 does not. This is the processor's architecture,
    // not that of the program's build.
    if (QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")))
        text += QStringLiteral(" 64 bit");
    return text;
}

QSize PrimaryScreenSize()
{
    const QScreen* screen = PrimaryScreen();
    // Written out because a default QSize is -1 by -1, not zero.
    return screen ? screen->size() : QSize(0, 0);
}

int PrimaryScreenDPI()
{
    const QScreen* screen = PrimaryScreen();
    // Qt gives a fraction, the mean of both directions; 95.6 becomes 96.
    return screen ? qRound(screen->logicalDotsPerInch()) : 0;
}
