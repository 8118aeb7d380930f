/*
 * Points each test's data folder at a temporary directory, gives it a program folder with the
 * English language file and swaps the prompts for recording ones. SetUp has to run before any code
 * that asks for the data folder or shows a prompt, so derived fixtures call it first and their own
 * TearDown before this one.
 */
#include "ShellFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void ShellTest::SetUp()
{
    ASSERT_TRUE(FDataHome.isValid() && FExeDir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDataHome.path()));
    QDir().mkpath(ExeDir() + QStringLiteral("Languages"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEXO_SOURCE_DIR "/resources/Languages/English.xml"),
                            ExeDir() + QStringLiteral("Languages/English.xml")));
    auto prompts = std::make_unique<TFakePrompts>();
    // The raw pointer is taken before the move, because SetPrompts receives the ownership.
    FPrompts = prompts.get();
    SetPrompts(std::move(prompts));
}

void ShellTest::TearDown()
{
    SetPrompts(nullptr);
}

QStringList ShellTest::LogTexts(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // The stamp has 23 characters and two spaces follow it, so the text starts at index 25.
        if (!line.isEmpty())
            texts << QString::fromUtf8(line).mid(25);  // "yyyy-MM-dd hh:mm:ss.zzz  "
    }
    return texts;
}

void ShellTest::WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(fileName);
    file.write(bytes);
}
