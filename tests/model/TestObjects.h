/*
 * Provides a sample configuration tree for tests of the persistence framework: scalar, enum, flag
 * and text properties, a sub-object, a list with a base and a derived item class, and a plain
 * QObject pointer. The properties are declared to Qt's meta-object system, and the setters hand
 * field and new value to the inherited SetValue instead of assigning. Many fields start at a value
 * other than zero or empty, so an untouched default can be told from a cleared one. The item
 * classes have to be registered through RegisterSampleClasses.
 */
#pragma once
// Small persistent classes that between them use every property kind.
#include "BaseProj.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace sample {
// Gives the namespace a meta-object of its own; Q_ENUM_NS and Q_FLAG_NS below need it to register
// their names.
Q_NAMESPACE
enum class TColor { clRed, clGreen, clBlue };
Q_ENUM_NS(TColor)
enum TStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
// The style values are separate bits, so a set is their sum: bold with underline is 1 + 4 = 5.
Q_DECLARE_FLAGS(TStyles, TStyle)
Q_FLAG_NS(TStyles)
} // namespace sample
// Without these operators, joining two styles with | would give an int, which does not convert to
// TStyles.
Q_DECLARE_OPERATORS_FOR_FLAGS(sample::TStyles)

class TInner : public TProjObj
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(QString Name READ Name WRITE SetName)

public:
    // Q_INVOKABLE lets the meta-object create an instance through newInstance, without the caller
    // knowing the C++ type.
    Q_INVOKABLE explicit TInner(QObject* owner = nullptr) : TProjObj(owner) {}
    int Count() const { return FCount; }
    void SetCount(int value) { SetValue(FCount, value); }
    QString Name() const { return FName; }
    void SetName(const QString& value) { SetValue(FName, value); }

private:
    int FCount = 7;
    QString FName = QStringLiteral("inner");
};

class TItem : public TProjObj
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    Q_INVOKABLE explicit TItem(QObject* owner = nullptr) : TProjObj(owner) {}
    QString Text() const { return FText; }
    void SetText(const QString& value) { SetValue(FText, value); }

private:
    QString FText;
};

// A derived item class: its element is named after it, and inherited
// properties come first.
class TWeightedItem : public TItem
{
    Q_OBJECT
    Q_PROPERTY(double Weight READ Weight WRITE SetWeight)

public:
    Q_INVOKABLE explicit TWeightedItem(QObject* owner = nullptr) : TItem(owner) {}
    double Weight() const { return FWeight; }
    void SetWeight(double value) { SetValue(FWeight, value); }

private:
    double FWeight = 0;
};

class TItemList : public TBaseObjList
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TItemList(QObject* owner = nullptr) : TBaseObjList(owner) {}
    // Null when the object at the index is not a TItem; a TWeightedItem passes, being derived from
    // it.
    TItem* Item(int index) const { return qobject_cast<TItem*>(Items(index)); }
};

// Every kind of the framework, with an unpersisted plain QObject last.
class TSampleConfig : public TBaseConfig
{
    Q_OBJECT
    Q_PROPERTY(int Number READ Number WRITE SetNumber)
    Q_PROPERTY(quint8 Level READ Level WRITE SetLevel)
    Q_PROPERTY(sample::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(sample::TStyles Styles READ Styles WRITE SetStyles)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(QByteArray Narrow READ Narrow WRITE SetNarrow)
    Q_PROPERTY(QString Wide READ Wide WRITE SetWide)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    Q_PROPERTY(TInner* Inner MEMBER FInner)
    Q_PROPERTY(TItemList* Items MEMBER FItems)
    Q_PROPERTY(QObject* Other MEMBER FOther)

public:
    // The sub-objects are created here and not in the base constructor: there metaObject() would
    // still be the base's, and the null initialisers of the pointers below would run afterwards
    // and wipe whatever had been set.
    Q_INVOKABLE explicit TSampleConfig(QObject* owner = nullptr) : TBaseConfig(owner) { CreateSubObjects(); }

    int Number() const { return FNumber; }
    void SetNumber(int value) { SetValue(FNumber, value); }
    quint8 Level() const { return FLevel; }
    void SetLevel(quint8 value) { SetValue(FLevel, value); }
    sample::TColor Color() const { return FColor; }
    void SetColor(sample::TColor value) { SetValue(FColor, value); }
    bool Flag() const { return FFlag; }
    void SetFlag(bool value) { SetValue(FFlag, value); }
    sample::TStyles Styles() const { return FStyles; }
    void SetStyles(sample::TStyles value) { SetValue(FStyles, value); }
    double Ratio() const { return FRatio; }
    void SetRatio(double value) { SetValue(FRatio, value); }
    QByteArray Narrow() const { return FNarrow; }
    void SetNarrow(const QByteArray& value) { SetValue(FNarrow, value); }
    QString Wide() const { return FWide; }
    void SetWide(const QString& value) { SetValue(FWide, value); }
    qint64 Big() const { return FBig; }
    void SetBig(qint64 value) { SetValue(FBig, value); }
    TInner* Inner() const { return FInner; }
    TItemList* Items() const { return FItems; }

    // MEMBER properties have no setter, so a write through the meta-object goes straight to these
    // pointers and bypasses SetValue.
    TInner* FInner = nullptr;
    TItemList* FItems = nullptr;
    QObject* FOther = nullptr;

private:
    int FNumber = 1;
    quint8 FLevel = 2;
    sample::TColor FColor = sample::TColor::clGreen;
    bool FFlag = false;
    sample::TStyles FStyles = sample::fsItalic;
    double FRatio = 0.5;
    QByteArray FNarrow = "narrow";
    QString FWide = QStringLiteral("wide");
    qint64 FBig = 3;
};

// A configuration without published properties.
class TEmptyConfig : public TBaseConfig
{
    Q_OBJECT

public:
    // Not invokable, unlike the other constructors here, so newInstance cannot create this class.
    explicit TEmptyConfig(QObject* owner = nullptr) : TBaseConfig(owner) {}
};

// Registers the item classes once.
void RegisterSampleClasses();
