// The persistence framework: every property kind through a file and back,
// nested objects and lists, change notification, deep copy and the lenient
// reader.
#include "EngineError.h"
#include "ModelFixture.h"
#include "TestObjects.h"

#include <QPointer>

#include <limits>

namespace {

// Drives TSampleConfig through a real file in the test's own data folder. NewSample and LoadSample
// bind their objects to the same FFile, so what one sample saves a second one can read back.
class PersistenceTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // List items are created from their element names, and an unregistered class ends a load,
        // so registration has to come before any reading.
        RegisterSampleClasses();
        FFile = DataDir() + QStringLiteral("sample.xml");
    }

    // The sample still holds its defaults: setting the file name reads nothing until Load is
    // called.
    std::unique_ptr<TSampleConfig> NewSample() const
    {
        auto config = std::make_unique<TSampleConfig>();
        config->SetFileName(FFile);
        return config;
    }

    // Replaces the file before loading. A load that fails on the content shows in Loaded() and not
    // as an exception, so tests have to ask for it.
    std::unique_ptr<TSampleConfig> LoadSample(const QByteArray& bytes) const
    {
        WriteFile(FFile, bytes);
        auto config = NewSample();
        config->Load();
        return config;
    }

    // The list owns the item once it is added, so callers must not delete it.
    static void AddItem(TItemList* list, const QString& text)
    {
        auto* item = new TItem;
        item->SetText(text);
        list->Add(item);
    }

    QString FFile;
};

// Saves one object and loads a second from the same file. The values sit at the edges of their
// types or need escaping, so that a lossy conversion shows up as a difference.
TEST_F(PersistenceTest, EveryKindRoundTripsThroughTheFile)
{
    auto saved = NewSample();
    // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
    // before the minus sign is applied.
    saved->SetNumber(-2147483647 - 1);
    saved->SetLevel(255);
    saved->SetColor(sample::TColor::clBlue);
    saved->SetFlag(true);
    saved->SetStyles(sample::fsBold | sample::fsUnderline);
    saved->SetRatio(1.0 / 3.0);
    saved->SetNarrow("bytes <&>");
    // Leading blanks, a trailing blank, a line break, a tab, quotes, markup characters and
    // non-ASCII letters must all survive the file.
    saved->SetWide(QStringLiteral("  Grüße, 日本 \"quoted\" 'x' <a&b>\n\tnext line "));
    saved->SetBig(std::numeric_limits<qint64>::min());
    saved->Inner()->SetCount(-5);
    // A text of a single blank is lost if the XML parser drops text nodes that hold only white
    // space.
    saved->Inner()->SetName(QStringLiteral(" "));
    AddItem(saved->Items(), QStringLiteral("first"));
    auto* weighted = new TWeightedItem;
    weighted->SetText(QStringLiteral("second"));
    weighted->SetWeight(-2.5e-7);
    saved->Items()->Add(weighted);
    ASSERT_TRUE(saved->Save(false));

    auto loaded = NewSample();
    loaded->Load();
    ASSERT_TRUE(loaded->Loaded());
    EXPECT_EQ(loaded->Number(), saved->Number());
    EXPECT_EQ(loaded->Level(), 255);
    EXPECT_EQ(loaded->Color(), sample::TColor::clBlue);
    EXPECT_TRUE(loaded->Flag());
    EXPECT_EQ(loaded->Styles(), sample::fsBold | sample::fsUnderline);
    // With 15 digits a third is stored as 0.333333333333333, about 3e-16 off, so an exact
    // comparison would fail while SameValue accepts it.
    EXPECT_TRUE(TProjObj::SameValue(loaded->Ratio(), 1.0 / 3.0));  // 15 digits are within the equality rule
    EXPECT_EQ(loaded->Narrow(), QByteArray("bytes <&>"));
    EXPECT_EQ(loaded->Wide(), saved->Wide());
    EXPECT_EQ(loaded->Big(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(loaded->Inner()->Count(), -5);
    EXPECT_EQ(loaded->Inner()->Name(), QStringLiteral(" "));
    EXPECT_EQ(loaded->Inner()->Owner(), loaded.get());
    ASSERT_EQ(loaded->Items()->Count(), 2);
    // Compares the exact class, since a cast to TItem would also succeed for a TWeightedItem.
    EXPECT_EQ(loaded->Items()->Item(0)->metaObject(), &TItem::staticMetaObject);
    EXPECT_EQ(loaded->Items()->Item(0)->Text(), QStringLiteral("first"));
    const auto* loadedWeighted = qobject_cast<TWeightedItem*>(loaded->Items()->Items(1));
    ASSERT_NE(loadedWeighted, nullptr);
    EXPECT_EQ(loadedWeighted->Text(), QStringLiteral("second"));
    EXPECT_DOUBLE_EQ(loadedWeighted->Weight(), -2.5e-7);
    EXPECT_EQ(loadedWeighted->Owner(), loaded->Items());
    EXPECT_EQ(loaded->FOther, nullptr);
}

// Saves into a bare element without a file and looks at the tags and at the text form of the
// default values.
TEST_F(PersistenceTest, ElementsFollowDeclarationOrderWithListItemsNamedByClass)
{
    auto config = NewSample();
    AddItem(config->Items(), QStringLiteral("a"));
    config->Items()->Add(new TWeightedItem);
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Config"));
    doc.appendChild(root);
    config->SaveToXML(root);

    QStringList names;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    // The complete list of tags, so an extra element fails as well: neither Other nor objectName
    // may be written.
    EXPECT_EQ(names, QStringList({"Number", "Level", "Color", "Flag", "Styles", "Ratio", "Narrow", "Wide", "Big",
                                  "Inner", "Items"}));
    const QDomElement items = root.firstChildElement(QStringLiteral("Items"));
    EXPECT_EQ(items.firstChildElement().tagName(), QStringLiteral("TItem"));
    const QDomElement weighted = items.lastChildElement();
    EXPECT_EQ(weighted.tagName(), QStringLiteral("TWeightedItem"));
    EXPECT_EQ(weighted.firstChildElement().tagName(), QStringLiteral("Text"));  // inherited first
    // Enumerations and sets are written by name, a set without brackets, Booleans with a capital
    // letter and floats with a point.
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Color")).text(), QStringLiteral("clGreen"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Flag")).text(), QStringLiteral("False"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Styles")).text(), QStringLiteral("fsItalic"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Ratio")).text(), QStringLiteral("0.5"));
}

// One row of the reader table: Children goes inside the root element, and Check receives the
// object loaded from it.
struct ReaderCase
{
    const char* Name;
    const char* Children;
    std::function<void(const TSampleConfig&)> Check;
};

TEST_F(PersistenceTest, ReaderIsLenientAndKeepsValuesItCannotRead)
{
    // Unreadable text is handled by kind. Numbers become 0, even where the default differs, as
    // with Number, which starts at 1. Enumerations and sets keep their default, clGreen and
    // fsItalic; one unknown name rejects the whole set, so fsBold is not taken from
    // "fsBold,fsStrike". The int64 value is 2^53 + 1, which a detour through double would round to
    // 9007199254740992.
    const std::vector<ReaderCase> cases = {
        {"bad integer gives 0", "<Number>12abc</Number>", [](auto& c) { EXPECT_EQ(c.Number(), 0); }},
        {"empty integer gives 0", "<Number/>", [](auto& c) { EXPECT_EQ(c.Number(), 0); }},
        {"blanks around a number", "<Number> 42 </Number>", [](auto& c) { EXPECT_EQ(c.Number(), 42); }},
        {"byte out of range gives 0", "<Level>256</Level>", [](auto& c) { EXPECT_EQ(c.Level(), 0); }},
        {"int64 beyond 32 bits", "<Big>9007199254740993</Big>",
         [](auto& c) { EXPECT_EQ(c.Big(), 9007199254740993LL); }},
        {"bad int64 gives 0", "<Big>huge</Big>", [](auto& c) { EXPECT_EQ(c.Big(), 0); }},
        {"empty string", "<Wide></Wide><Narrow/>",
         [](auto& c) {
             // QString() equals any empty string, so this shows that the default "wide" was
             // replaced, not whether the result is null.
             EXPECT_EQ(c.Wide(), QString());
             EXPECT_EQ(c.Narrow(), QByteArray());
         }},
        {"Boolean true", "<Flag>true</Flag>", [](auto& c) { EXPECT_TRUE(c.Flag()); }},
        {"Boolean TRUE", "<Flag>TRUE</Flag>", [](auto& c) { EXPECT_TRUE(c.Flag()); }},
        {"Boolean yes is not a name", "<Flag>yes</Flag>", [](auto& c) { EXPECT_FALSE(c.Flag()); }},
        {"enumeration ignores case", "<Color>CLRED</Color>",
         [](auto& c) { EXPECT_EQ(c.Color(), sample::TColor::clRed); }},
        {"unknown enumeration name", "<Color>clPink</Color>",
         [](auto& c) { EXPECT_EQ(c.Color(), sample::TColor::clGreen); }},
        {"enumeration ordinal is not a name", "<Color>0</Color>",
         [](auto& c) { EXPECT_EQ(c.Color(), sample::TColor::clGreen); }},
        {"set with brackets and blanks", "<Styles>[fsBold, fsUnderline]</Styles>",
         [](auto& c) { EXPECT_EQ(c.Styles(), sample::fsBold | sample::fsUnderline); }},
        {"empty set", "<Styles></Styles>", [](auto& c) { EXPECT_EQ(c.Styles(), sample::TStyles()); }},
        {"set with an unknown name", "<Styles>fsBold,fsStrike</Styles>",
         [](auto& c) { EXPECT_EQ(c.Styles(), sample::fsItalic); }},
        {"comma decimal separator", "<Ratio>2,25</Ratio>", [](auto& c) { EXPECT_EQ(c.Ratio(), 2.25); }},
        {"exponent", "<Ratio>-1.5E-3</Ratio>", [](auto& c) { EXPECT_EQ(c.Ratio(), -0.0015); }},
        {"bad float gives 0", "<Ratio>half</Ratio>", [](auto& c) { EXPECT_EQ(c.Ratio(), 0.0); }},
        {"unknown elements are ignored", "<Gone>1</Gone><Number>5</Number><Inner><Old>x</Old></Inner>",
         [](auto& c) { EXPECT_EQ(c.Number(), 5); }},
        {"property names ignore case", "<number>6</number>", [](auto& c) { EXPECT_EQ(c.Number(), 6); }},
        {"objectName is not persistent", "<objectName>x</objectName>",
         [](auto& c) { EXPECT_EQ(c.objectName(), QString()); }},
        {"the later of two elements wins", "<Number>1</Number><Number>9</Number>",
         [](auto& c) { EXPECT_EQ(c.Number(), 9); }},
        {"missing elements keep defaults", "",
         [](auto& c) {
             EXPECT_EQ(c.Number(), 1);
             EXPECT_EQ(c.Inner()->Name(), QStringLiteral("inner"));
         }},
        {"nested object", "<Inner><Count>3</Count></Inner>",
         [](auto& c) {
             // Only Count is in the file; the nested object is filled in place and its Name keeps
             // the default.
             EXPECT_EQ(c.Inner()->Count(), 3);
             EXPECT_EQ(c.Inner()->Name(), QStringLiteral("inner"));
         }},
        {"other object properties are skipped", "<Other><X>1</X></Other>",
         [](auto& c) { EXPECT_EQ(c.FOther, nullptr); }},
    };
    for (const ReaderCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // A fresh object for every row, because a loaded one ignores further calls of Load and
        // would carry values over from the row before.
        auto config = LoadSample(ConfigXml(QString::fromUtf8(test.Children)));
        EXPECT_TRUE(config->Loaded());
        test.Check(*config);
    }
}

// The root is called Something and has no project or version attribute, yet its children are read
// as usual.
TEST_F(PersistenceTest, RootNameAndAttributesAreNotChecked)
{
    auto config = LoadSample("<Something><Number>8</Number></Something>");
    EXPECT_TRUE(config->Loaded());
    EXPECT_EQ(config->Number(), 8);
}

TEST_F(PersistenceTest, LoadMarksModifiedOnceAndReadsTheFileOnlyOnce)
{
    auto config = LoadSample(ConfigXml("<Number>8</Number>"));
    // Loading counts as a modification, so code that wants a clean state afterwards has to reset
    // the flag itself.
    EXPECT_TRUE(config->Modified());
    EXPECT_FALSE(config->Loading());

    WriteFile(FFile, ConfigXml("<Number>9</Number>"));
    // With the flag cleared first, the second Load can be seen to do nothing: Number stays 8
    // although the file now says 9, and Modified stays false.
    config->SetModified(false);
    config->Load();
    EXPECT_EQ(config->Number(), 8);
    EXPECT_FALSE(config->Modified());
}

// A load is not rolled back. Elements before the failing one stay applied, so Number is 4, while
// those after it are never reached, so Level keeps its default of 2. The Loading flags of the
// configuration and of the list are reset all the same.
TEST_F(PersistenceTest, FailedLoadKeepsDefaultsAndTriesAgainLater)
{
    // The unregistered class ends the load after Number was applied.
    auto config = LoadSample(ConfigXml("<Number>4</Number><Items><TUnknown/></Items><Level>9</Level>"));
    EXPECT_FALSE(config->Loaded());
    EXPECT_FALSE(config->Loading());
    EXPECT_FALSE(config->Items()->Loading());
    EXPECT_EQ(config->Number(), 4);
    EXPECT_EQ(config->Level(), 2);

    // Loaded is still false after the failure, so the next Load reads the file again instead of
    // returning early.
    WriteFile(FFile, ConfigXml("<Level>9</Level>"));
    config->Load();
    EXPECT_TRUE(config->Loaded());
    EXPECT_EQ(config->Level(), 9);
}

// Called directly, the list lets the exception out; it is the configuration's Load that turns it
// into Loaded() being false. The message has to name the class that could not be created.
TEST_F(PersistenceTest, UnregisteredItemClassRaisesFromTheList)
{
    QDomDocument doc;
    ASSERT_TRUE(ParseXmlDocument("<Items><TItem/><TNotRegistered/></Items>", doc));
    TItemList list;
    try {
        list.LoadFromXML(doc.documentElement());
        FAIL() << "no error";
    } catch (const EVexoError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TNotRegistered"))) << e.what();
    }
    // The flag must be reset on the way out of the exception too, or the list would look as if it
    // were still loading.
    EXPECT_FALSE(list.Loading());
}

TEST_F(PersistenceTest, SettersNotifyOnlyOnRealChanges)
{
    auto config = NewSample();
    int calls = 0;
    config->SetOnChange([&calls](QObject*) { ++calls; });

    // These four calls pass values equal to the defaults, the ratio within tolerance, so neither
    // the flag nor the handler may react.
    config->SetNumber(1);
    config->SetWide(QStringLiteral("wide"));
    config->SetRatio(0.5 + 0.5e-12);  // within the relative rule
    config->SetBig(3);
    EXPECT_FALSE(config->Modified());
    EXPECT_EQ(calls, 0);

    config->SetWide(QStringLiteral("Wide"));  // strings compare exactly
    EXPECT_TRUE(config->Modified());
    EXPECT_EQ(calls, 1);
    // The ratio now differs by 1e-9, well outside the tolerance, and brings exactly one more call.
    config->SetRatio(0.5 + 1e-9);
    EXPECT_EQ(calls, 2);
}

// The tolerance is 1e-12 near zero and grows with the size of the values. At 1e6 a difference of
// 1e-7 still counts as equal, though it is far more than the 2e-12 that is refused at zero, and
// 1e-5 does not.
TEST_F(PersistenceTest, FloatEqualityRule)
{
    EXPECT_TRUE(TProjObj::SameValue(0.0, 1e-12));
    EXPECT_FALSE(TProjObj::SameValue(0.0, 2e-12));
    EXPECT_TRUE(TProjObj::SameValue(1e6, 1e6 + 1e-7));
    EXPECT_FALSE(TProjObj::SameValue(1e6, 1e6 + 1e-5));
    EXPECT_TRUE(TProjObj::SameValue(-3.0, -3.0));
}

TEST_F(PersistenceTest, ChangesClimbToTheRoot)
{
    auto config = NewSample();
    AddItem(config->Items(), QStringLiteral("a"));
    QObject* changedSender = nullptr;
    config->SetOnChange([&changedSender](QObject* sender) { changedSender = sender; });
    // Filling the list has already set flags; both levels are cleared so that the ones seen below
    // come from SetText alone.
    config->SetModified(false);
    config->Items()->SetModified(false);

    config->Items()->Item(0)->SetText(QStringLiteral("b"));
    EXPECT_TRUE(config->Items()->Item(0)->Modified());
    EXPECT_TRUE(config->Items()->Modified());
    EXPECT_TRUE(config->Modified());
    // The handler is given the root it was set on, not the item whose text changed.
    EXPECT_EQ(changedSender, config.get());

    config->SetModified(false);
    config->Inner()->SetCount(100);
    EXPECT_TRUE(config->Modified());
}

// Follows one list through its operations, with the item texts joined into a string to show the
// order. Items added here belong to the list, which frees them on Delete and Clear.
TEST_F(PersistenceTest, ListOperationsOwnAndFreeTheirItems)
{
    TItemList list;
    for (const char* text : {"a", "b", "c", "d"})
        AddItem(&list, QString::fromLatin1(text));
    auto* inserted = new TItem;
    inserted->SetText(QStringLiteral("x"));
    list.Insert(1, inserted);
    EXPECT_EQ(inserted->Owner(), &list);
    EXPECT_EQ(inserted->Index(), 1);

    auto texts = [&list] {
        QStringList result;
        for (int i = 0; i < list.Count(); ++i)
            result << list.Item(i)->Text();
        return result.join(QString());
    };
    EXPECT_EQ(texts(), QStringLiteral("axbcd"));
    // Move takes the item out first and then inserts it at the target index: "axbcd" without "a"
    // is "xbcd", and "a" at index 3 gives "xbcad".
    list.Move(0, 3);
    EXPECT_EQ(texts(), QStringLiteral("xbcad"));
    list.Exchange(0, 4);
    EXPECT_EQ(texts(), QStringLiteral("dbcax"));

    // QPointer turns null when its object is destroyed, which proves that the item was freed and
    // not just unlinked.
    QPointer<TItem> deleted = list.Item(1);
    list.Delete(1);
    EXPECT_TRUE(deleted.isNull());
    QPointer<TItem> selfDeleted = list.Item(0);
    // An item can remove itself through its owner. It is destroyed by the call, so only the
    // QPointer may be used afterwards.
    selfDeleted->Delete();
    EXPECT_TRUE(selfDeleted.isNull());
    EXPECT_EQ(texts(), QStringLiteral("cax"));

    // Three items are left, so index 3 is one past the end for both Delete and Move.
    EXPECT_THROW(list.Delete(3), EVexoError);
    EXPECT_THROW(list.Move(0, 3), EVexoError);
    // A refused Insert must not take ownership; the unique_ptr still frees the item, and a list
    // that kept it would delete it a second time.
    const auto spare = std::make_unique<TItem>();
    EXPECT_THROW(list.Insert(5, spare.get()), EVexoError);
    QPointer<TItem> cleared = list.Item(2);
    // Cleared so that the flag tested at the end can only come from Clear.
    list.SetModified(false);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(cleared.isNull());
    EXPECT_TRUE(list.Modified());
}

// The tree is watched through QPointers at three places: the nested object, the list and an item
// inside the list. Destroying the root has to reach all of them.
TEST_F(PersistenceTest, DestroyingTheRootFreesTheWholeTree)
{
    auto config = NewSample();
    AddItem(config->Items(), QStringLiteral("a"));
    QPointer<TInner> inner = config->Inner();
    QPointer<TItemList> items = config->Items();
    QPointer<TItem> item = config->Items()->Item(0);
    config.reset();
    EXPECT_TRUE(inner.isNull());
    EXPECT_TRUE(items.isNull());
    EXPECT_TRUE(item.isNull());
}

// Assign has to produce an independent tree: equal values, but separate nested objects and items,
// each owned by the target's side.
TEST_F(PersistenceTest, AssignCopiesDeeply)
{
    auto source = NewSample();
    source->SetNumber(77);
    source->SetStyles(sample::fsBold);
    source->SetBig(1LL << 40);
    source->SetNarrow("n");
    source->Inner()->SetName(QStringLiteral("copied"));
    AddItem(source->Items(), QStringLiteral("one"));
    auto* weighted = new TWeightedItem;
    weighted->SetWeight(4.5);
    source->Items()->Add(weighted);
    int calls = 0;
    // Set after the source is filled, so the count starts at zero for Assign.
    source->SetOnChange([&calls](QObject*) { ++calls; });

    auto target = NewSample();
    // This item must disappear: the copy replaces the target's list, leaving two items and not
    // three.
    AddItem(target->Items(), QStringLiteral("replaced"));
    target->Assign(source.get());

    EXPECT_EQ(target->Number(), 77);
    EXPECT_EQ(target->Styles(), sample::fsBold);
    EXPECT_EQ(target->Big(), 1LL << 40);
    EXPECT_EQ(target->Narrow(), QByteArray("n"));
    EXPECT_EQ(target->Inner()->Name(), QStringLiteral("copied"));
    EXPECT_NE(target->Inner(), source->Inner());
    ASSERT_EQ(target->Items()->Count(), 2);
    EXPECT_NE(target->Items()->Item(0), source->Items()->Item(0));
    EXPECT_EQ(target->Items()->Item(0)->Text(), QStringLiteral("one"));
    // The copy keeps the item's own class; a plain TItem would make the cast null and lose the
    // weight.
    const auto* copiedWeighted = qobject_cast<TWeightedItem*>(target->Items()->Items(1));
    ASSERT_NE(copiedWeighted, nullptr);
    EXPECT_EQ(copiedWeighted->Weight(), 4.5);
    EXPECT_EQ(copiedWeighted->Owner(), target->Items());
    EXPECT_TRUE(target->Modified());
    EXPECT_GT(calls, 0);  // the handler came along and heard the change

    // Changing the source afterwards must leave the target alone, which would fail if the two
    // shared an item.
    source->Items()->Item(0)->SetText(QStringLiteral("changed later"));
    EXPECT_EQ(target->Items()->Item(0)->Text(), QStringLiteral("one"));

    // A source of an unrelated class is refused with an exception.
    TInner unrelated;
    EXPECT_THROW(target->Assign(&unrelated), EVexoError);
}

} // namespace
