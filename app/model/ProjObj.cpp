/*
 * Implements persistence by walking the Qt properties of an object instead of code per class.
 * KindOf sorts each property into a TPropKind, which decides how PropText writes it and how
 * SetPropText reads it back. Object-typed properties are followed recursively, so saving, loading
 * and copying cover the whole tree below an object. Changes travel the other way, from an object
 * through FOwner up to the root, and are held back while an object is loading. The class registry
 * and NewPersistentObject create objects from a meta-object alone.
 */
#include "ProjObj.h"

#include "BaseObjList.h"
#include "EngineError.h"

#include <QDomDocument>
#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// QObject's own properties (objectName) are not persistent state.
int FirstPublishedProperty()
{
    // Inherited properties come first in a meta-object, so QObject's own take the indexes from 0
    // up to this count and a walk can simply start here.
    return QObject::staticMetaObject.propertyCount();
}

// Accepts a null meta-object, which a property type that is not a pointer to a known QObject class
// yields.
bool IsPersistentClass(const QMetaObject* metaObject)
{
    return metaObject
        && (metaObject->inherits(&TProjObj::staticMetaObject)
            || metaObject->inherits(&TBaseObjList::staticMetaObject));
}

TPropKind KindOf(const QMetaProperty& prop)
{
    const QMetaType type = prop.metaType();
    // Object pointers are recognised by flag, since each class pointer has a type id of its own
    // that the switch below could not list.
    if (type.flags() & QMetaType::PointerToQObject)
        return TPropKind::pkObject;
    // Must come before the enum test, because Qt reports a flag property as an enum type too.
    if (prop.isFlagType())
        return TPropKind::pkSet;
    if (prop.isEnumType())
        return TPropKind::pkEnumeration;
    switch (type.id()) {
    case QMetaType::Bool:
        return TPropKind::pkBoolean;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Long and ULong take 4 bytes on some platforms and 8 on others, so the size decides and
        // not the type id.
        return type.sizeOf() > 4 ? TPropKind::pkInt64 : TPropKind::pkInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TPropKind::pkInt64;
    case QMetaType::Double:
    case QMetaType::Float:
        return TPropKind::pkFloat;
    case QMetaType::QByteArray:
        return TPropKind::pkNarrowString;
    case QMetaType::QString:
        return TPropKind::pkWideString;
    default:
        return TPropKind::pkOther;
    }
}

// Returns the object a property points to, or nullptr when the pointer is null or the property is
// of another type.
QObject* HeldObject(const QMetaProperty& prop, const QObject* owner)
{
    const QVariant value = prop.read(owner);
    if (!value.isValid() || !(value.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    // The variant holds a pointer to the declared class; reading it as QObject* works because moc
    // requires QObject to be the first base.
    return *static_cast<QObject* const*>(value.constData());
}

// Plain Char is not listed and so counts as signed, with the range -128 to 127 in FitsInteger.
bool IsUnsigned(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Whether value fits an integer type of the given size and signedness.
bool FitsInteger(long long value, const QMetaType& type)
{
    const int bits = type.sizeOf() * 8;
    // The value is already a long long, so it fits, and the shifts below would overflow at this
    // width.
    if (bits >= 64)
        return true;
    // For UChar, 8 bits give 1 << 8 = 256, so 0 to 255 pass and 256 does not.
    if (IsUnsigned(type))
        return value >= 0 && value < (1LL << bits);
    // For Short, 16 bits give -32768 to 32767.
    return value >= -(1LL << (bits - 1)) && value < (1LL << (bits - 1));
}

// Decimal text to an integer of the property's type; unreadable or out of
// range gives 0.
QVariant IntegerFromText(const QString& text, const QMetaType& type)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Unsigned 64-bit types need their own parse, as values above the long long maximum would fail
    // in the signed one. Negative text is unreadable here and gives 0.
    if (type.id() == QMetaType::ULongLong || (type.id() == QMetaType::ULong && type.sizeOf() == 8)) {
        const qulonglong value = trimmed.toULongLong(&ok, 10);
        return QVariant(ok ? value : 0ULL);
    }
    const qlonglong value = trimmed.toLongLong(&ok, 10);
    // Out-of-range text is neither clamped nor wrapped: "300" for a UChar property gives 0, not
    // 255 or 44.
    return QVariant(ok && FitsInteger(value, type) ? value : 0LL);
}

// Accepts both decimal separators and surrounding blanks; unreadable gives 0.
double FloatFromText(const QString& text)
{
    QString normalised = text.trimmed();
    // "1,5" becomes 1.5, but text with both a thousands and a decimal separator, such as
    // "1,234.5", turns into "1.234.5" and gives 0.
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    return ok ? value : 0.0;
}

// Looks a member up by name, ignoring case. An optional is needed because every int, 0 and -1
// included, may be a real member value.
std::optional<int> EnumValueOf(const QMetaEnum& metaEnum, const QString& name)
{
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        if (name.compare(QLatin1String(metaEnum.key(i)), Qt::CaseInsensitive) == 0)
            return metaEnum.value(i);
    }
    return std::nullopt;
}

bool IsSingleBit(int value)
{
    // Subtracting 1 clears the lowest set bit and sets those below it: 8 & 7 is 0, so 8 passes,
    // while 6 & 5 is 4, so 6 does not.
    return value != 0 && (value & (value - 1)) == 0;
}

// Lists the single-bit members contained in value. Zero and combined members are left out: with
// members of 1, 2 and 3, the value 3 is written as the first two names only. An empty set gives
// empty text.
QString SetText(const QMetaEnum& metaEnum, int value)
{
    QStringList names;
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        const int member = metaEnum.value(i);
        if (IsSingleBit(member) && (value & member) == member)
            names << QLatin1String(metaEnum.key(i));
    }
    return names.join(QLatin1Char(','));
}

// Member names separated by commas, brackets optional; nullopt on an unknown name.
std::optional<int> SetFromText(const QMetaEnum& metaEnum, const QString& text)
{
    QString inner = text.trimmed();
    if (inner.startsWith(QLatin1Char('[')) && inner.endsWith(QLatin1Char(']')))
        inner = inner.mid(1, inner.size() - 2);
    // Empty text and "[]" both end as 0, the empty set, which is distinct from nullopt for an
    // unknown name.
    int value = 0;
    for (const QString& part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        const std::optional<int> member = EnumValueOf(metaEnum, name);
        if (!member)
            return std::nullopt;
        // Combined members are accepted on reading although SetText does not write them; their
        // bits are simply merged in.
        value |= *member;
    }
    return value;
}

// The writing counterpart of SetPropText; a change to the text of one kind must be matched there,
// or saved values no longer load.
QString PropText(const QObject* object, const QMetaProperty& prop, TPropKind kind)
{
    const QVariant value = prop.read(object);
    switch (kind) {
    case TPropKind::pkInteger:
        // Integers of this kind have at most 32 bits, so even the unsigned ones fit a long long.
        return QString::number(value.toLongLong());
    case TPropKind::pkInt64:
        return IsUnsigned(prop.metaType()) ? QString::number(value.toULongLong())
                                           : QString::number(value.toLongLong());
    case TPropKind::pkBoolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TPropKind::pkEnumeration: {
        const int ordinal = value.toInt();
        const char* key = prop.enumerator().valueToKey(ordinal);
        // A value without a named member is written as its number.
        return key ? QString::fromLatin1(key) : QString::number(ordinal);
    }
    case TPropKind::pkSet:
        return SetText(prop.enumerator(), value.toInt());
    case TPropKind::pkFloat:
        // Fifteen digits keep 0.1 as "0.1", where seventeen would write 0.10000000000000001. The
        // result has a decimal point in every locale.
        return QString::number(value.toDouble(), 'g', 15);
    case TPropKind::pkNarrowString:
        return QString::fromLocal8Bit(value.toByteArray());
    case TPropKind::pkWideString:
        return value.toString();
    case TPropKind::pkObject:
    case TPropKind::pkOther:
        break;
    }
    return {};
}

// Writes value converted to the property's own type.
void WriteConverted(QObject* object, const QMetaProperty& prop, QVariant value)
{
    // The readers deliver long long, double or int whatever the property's width, so a Byte or
    // Float property needs this step.
    if (value.metaType() != prop.metaType())
        value.convert(prop.metaType());
    prop.write(object, value);
}

// Finds a property by element or property name; -1 also for QObject's own properties, so a file
// cannot set objectName.
int FindPublishedProperty(const QMetaObject* metaObject, const QString& name)
{
    const QByteArray latin = name.toLatin1();
    // An exact match wins over one that differs in case; among the latter, the first in
    // declaration order is taken.
    const int exact = metaObject->indexOfProperty(latin.constData());
    if (exact >= FirstPublishedProperty())
        return exact;
    // Names of published properties are matched like identifiers, ignoring case.
    for (int i = FirstPublishedProperty(); i < metaObject->propertyCount(); ++i) {
        if (name.compare(QLatin1String(metaObject->property(i).name()), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void AppendChild(QDomElement& parent, const QString& name, const QString& text)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement child = document.createElement(name);
    // Empty text leaves an element without a text node, which reads back as an empty string.
    if (!text.isEmpty())
        child.appendChild(document.createTextNode(text));
    // QDomElement is a handle to shared data, so this changes the caller's document although child
    // is a local.
    parent.appendChild(child);
}

QHash<QString, const QMetaObject*>& ClassRegistry()
{
    // Created on the first call, so classes can register from static initialisers in whatever
    // order those run.
    static QHash<QString, const QMetaObject*> registry;
    return registry;
}

} // namespace

// The owner is deliberately kept apart from the QObject parent: FOwner serves notification and
// Index(), while the parent decides who frees the object. Passing an owner alone therefore does
// not tie the lifetimes together.
TProjObj::TProjObj(QObject* owner) : FOwner(owner)
{
}

// Sub-objects are QObject children (see CreateSubObjects), so ~QObject frees them.
TProjObj::~TProjObj() = default;

void TProjObj::CreateSubObjects()
{
    // Inside a constructor this is the class built so far, so properties of classes derived from
    // it are not seen yet.
    const QMetaObject* meta = metaObject();
    for (int i = FirstPublishedProperty(); i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        if (KindOf(prop) != TPropKind::pkObject)
            continue;
        QObject* held = HeldObject(prop, this);
        if (!held) {
            const QMetaObject* declared = prop.metaType().metaObject();
            // Read-only properties and pointers to other QObject classes stay null.
            if (!IsPersistentClass(declared) || !prop.isWritable())
                continue;
            held = NewPersistentObject(*declared, this);
            // The variant must carry the property's exact pointer type, so it is built from that
            // type and the address of the pointer.
            prop.write(this, QVariant(prop.metaType(), &held));
        }
        if (auto* obj = qobject_cast<TProjObj*>(held))
            obj->SetOwner(this);
        else if (auto* list = qobject_cast<TBaseObjList*>(held))
            list->SetOwner(this);
        // Only an object without a parent is adopted; one that already has a parent keeps it and
        // is freed by that one.
        if (!held->parent())
            held->setParent(this);
    }
}

// Copies values into the existing sub-objects and does not replace them, so pointers to them stay
// valid.
void TProjObj::Assign(const TProjObj* source)
{
    if (source == this)
        return;
    // A descendant as source is fine because it has all properties of this class under the same
    // indexes; its additional ones are not copied.
    if (!source || !source->metaObject()->inherits(metaObject())) {
        RaiseError(QStringLiteral("Cannot assign a %1 to a %2.")
                       .arg(source ? QLatin1String(source->metaObject()->className()) : QLatin1String("nil"),
                            QLatin1String(metaObject()->className())));
    }
    // The handler is taken over too, and before the values, so notifying setters below already
    // call the source's handler.
    FOnChange = source->FOnChange;
    const QMetaObject* meta = metaObject();
    for (int i = FirstPublishedProperty(); i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        const TPropKind kind = KindOf(prop);
        if (kind == TPropKind::pkObject) {
            QObject* target = HeldObject(prop, this);
            const QObject* from = HeldObject(prop, source);
            if (auto* obj = qobject_cast<TProjObj*>(target))
                obj->Assign(qobject_cast<const TProjObj*>(from));
            else if (auto* list = qobject_cast<TBaseObjList*>(target))
                list->Assign(qobject_cast<const TBaseObjList*>(from));
        } else if (kind != TPropKind::pkOther && prop.isWritable()) {
            prop.write(this, prop.read(source));
        }
    }
    // One notification is sent here even if no value differed, because direct field setters send
    // none of their own.
    if (meta->propertyCount() > FirstPublishedProperty())
        Changed();
}

// Writes one child element for each property in declaration order, read-only ones included.
// Descendants that override it can add elements of their own, since loading skips names it does
// not know.
void TProjObj::SaveToXML(QDomElement& element) const
{
    const QMetaObject* meta = metaObject();
    for (int i = FirstPublishedProperty(); i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        const TPropKind kind = KindOf(prop);
        if (kind == TPropKind::pkOther)
            continue;
        const QString name = QLatin1String(prop.name());
        if (kind != TPropKind::pkObject) {
            AppendChild(element, name, PropText(this, prop, kind));
            continue;
        }
        const QObject* held = HeldObject(prop, this);
        const auto* obj = qobject_cast<const TProjObj*>(held);
        const auto* list = qobject_cast<const TBaseObjList*>(held);
        // A null pointer or an object of another class leaves no element at all.
        if (!obj && !list)
            continue;
        AppendChild(element, name, QString());
        // The element just appended is the last one, so the nested object fills the right element
        // even when names repeat.
        QDomElement child = element.lastChildElement();
        if (obj)
            obj->SaveToXML(child);
        else
            list->SaveToXML(child);
    }
}

// Goes by the elements found, not by the properties: a property without an element keeps its
// current value, and of repeated plain elements the last readable one wins.
void TProjObj::LoadFromXML(const QDomElement& element)
{
    // Changed() does nothing on this object until the scope ends, so setters do not notify for
    // every value read. The flag is also cleared when an error leaves the loop.
    const TFlagScope loading(FLoading);

    const QMetaObject* meta = metaObject();
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const int index = FindPublishedProperty(meta, child.tagName());
        if (index < 0)
            continue;
        const QMetaProperty prop = meta->property(index);
        const TPropKind kind = KindOf(prop);
        if (kind == TPropKind::pkObject) {
            QObject* held = HeldObject(prop, this);
            // Sub-objects are filled in place and not created here, so they must exist before
            // loading; a null one is skipped with its element.
            if (auto* obj = qobject_cast<TProjObj*>(held))
                obj->LoadFromXML(child);
            else if (auto* list = qobject_cast<TBaseObjList*>(held))
                list->LoadFromXML(child);
        } else if (kind != TPropKind::pkOther) {
            // Goes through the virtual method with the declared spelling of the name, so an
            // override can compare names exactly.
            SetPropText(QLatin1String(prop.name()), child.text(), kind);
        }
    }
    // The setters could not mark the object while loading, so it is done here; OnChange is not
    // called.
    FModified = true;
}

// Unreadable text has two outcomes: numbers become 0, while Booleans, enumerations and sets keep
// their value. Unknown and read-only properties are ignored. Outside loading, a notifying setter
// reports the change as usual.
void TProjObj::SetPropText(const QString& propName, const QString& text, TPropKind kind)
{
    const QMetaObject* meta = metaObject();
    const int index = FindPublishedProperty(meta, propName);
    if (index < 0)
        return;
    const QMetaProperty prop = meta->property(index);
    if (!prop.isWritable())
        return;
    switch (kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64:
        WriteConverted(this, prop, IntegerFromText(text, prop.metaType()));
        break;
    case TPropKind::pkBoolean: {
        // Names only: any other text leaves the value as it is.
        const QString name = text.trimmed();
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            prop.write(this, true);
        else if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            prop.write(this, false);
        break;
    }
    case TPropKind::pkEnumeration:
        if (const std::optional<int> value = EnumValueOf(prop.enumerator(), text.trimmed()))
            WriteConverted(this, prop, QVariant(*value));
        break;
    case TPropKind::pkSet:
        // One unknown name discards the whole text, so a set is not applied in part.
        if (const std::optional<int> value = SetFromText(prop.enumerator(), text))
            WriteConverted(this, prop, QVariant(*value));
        break;
    case TPropKind::pkFloat:
        WriteConverted(this, prop, QVariant(FloatFromText(text)));
        break;
    case TPropKind::pkNarrowString:
        prop.write(this, text.toLocal8Bit());
        break;
    case TPropKind::pkWideString:
        prop.write(this, text);
        break;
    case TPropKind::pkObject:
    case TPropKind::pkOther:
        break;
    }
}

void TProjObj::Changed()
{
    // Also stops changes climbing from sub-objects, so nothing above an object hears of them while
    // it loads.
    if (FLoading)
        return;
    // Set before the handler runs, so the handler already sees Modified() as true.
    FModified = true;
    if (FOnChange)
        FOnChange(this);
    // The climb follows FOwner and not the QObject parent; handlers run from the innermost object
    // outwards, and an owner of another class ends it.
    if (auto* obj = qobject_cast<TProjObj*>(FOwner))
        obj->Changed();
    else if (auto* list = qobject_cast<TBaseObjList*>(FOwner))
        list->Changed();
}

int TProjObj::Index() const
{
    const auto* list = qobject_cast<const TBaseObjList*>(FOwner);
    return list ? list->IndexOf(this) : -1;
}

void TProjObj::Delete()
{
    auto* list = qobject_cast<TBaseObjList*>(FOwner);
    const int index = Index();
    // No member may be used after this call.
    if (list && index >= 0)
        list->Delete(index);  // frees this object
}

bool TProjObj::SameValue(double a, double b)
{
    constexpr double resolution = 1e-12;
    // The tolerance follows the smaller magnitude but does not drop below 1e-12. For 1000 and
    // 1000.0000000005 it is 1e-9 against a difference of 5e-10, so they are equal; 0 and 2e-12
    // differ. NaN equals nothing, itself included, so SetValue() notifies each time one is stored.
    const double epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * resolution, resolution);
    return std::fabs(a - b) <= epsilon;
}

void RegisterProjClass(const QMetaObject& metaObject)
{
    // Only the address is stored, so the meta-object must outlive the registry, as a
    // staticMetaObject does. Registering a name again replaces the entry.
    ClassRegistry().insert(QLatin1String(metaObject.className()), &metaObject);
}

// The name must match exactly, case included, unlike property names.
const QMetaObject* FindProjClass(const QString& className)
{
    return ClassRegistry().value(className, nullptr);
}

QObject* NewPersistentObject(const QMetaObject& metaObject, QObject* owner)
{
    // The constructor is matched by its parameter type as written, so it must be invokable and
    // take a QObject*; otherwise this gives nullptr.
    QObject* object = metaObject.newInstance(Q_ARG(QObject*, owner));
    if (!object)
        RaiseError(QStringLiteral("Cannot create an object of class %1.").arg(QLatin1String(metaObject.className())));
    // Covers classes whose constructor does not call CreateSubObjects(); for the others the second
    // call finds the objects in place and creates nothing.
    if (auto* obj = qobject_cast<TProjObj*>(object))
        obj->CreateSubObjects();
    return object;
}
