#pragma once
// Base of every persistent object. A class describes its persistent state as
// Q_PROPERTY declarations only; saving, loading, deep copying and change
// notification walk the meta-object's properties in declaration order,
// inherited first, so no class writes serialisation code of its own.
//
// Rules for descendants:
// - declare `Q_INVOKABLE explicit TFoo(QObject* owner = nullptr)`: the
//   framework creates objects through that constructor;
// - a class with object-typed properties calls CreateSubObjects() at the end
//   of its constructor (the base constructor cannot see the derived
//   properties yet); object properties need a WRITE accessor or MEMBER;
// - notifying setters go through SetValue(), which applies the equality rule;
//   properties with a plain, non-notifying setter are "direct field" ones;
// - item classes of lists are registered with RegisterProjClass<T>().
#include <QDomElement>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <type_traits>

class TBaseObjList;

// How a property is written to and read from its element text.
enum class TPropKind {
    pkInteger,       // any integer up to 32 bits, Byte included: decimal
    pkEnumeration,   // Q_ENUM: identifier name
    pkBoolean,       // "True" / "False"
    pkSet,           // Q_FLAG: member names separated by commas
    pkFloat,         // general format, up to 15 significant digits
    pkNarrowString,  // QByteArray, in the local 8-bit encoding
    pkWideString,    // QString
    pkInt64,         // decimal
    pkObject,        // pointer to a QObject descendant
    pkOther          // not persisted
};

using TNotifyEvent = std::function<void(QObject* sender)>;

class TProjObj : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TProjObj(QObject* owner = nullptr);
    ~TProjObj() override;

    // Deep copy from an object of this class (or a descendant of it).
    virtual void Assign(const TProjObj* source);
    virtual void SaveToXML(QDomElement& element) const;
    virtual void LoadFromXML(const QDomElement& element);
    virtual void SetPropText(const QString& propName, const QString& text, TPropKind kind);
    // Marks this object modified, calls OnChange and climbs to the owner.
    virtual void Changed();
    // Position in the owning list; -1 when the owner is not a list.
    int Index() const;
    // Removes this object from its owning list, which frees it. Does nothing
    // when the owner is not a list.
    virtual void Delete();

    // Gives every object-typed property an owner: held objects are adopted,
    // missing TProjObj / TBaseObjList ones are created. Safe to call again.
    void CreateSubObjects();

    QObject* Owner() const { return FOwner; }
    void SetOwner(QObject* owner) { FOwner = owner; }
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    bool Loading() const { return FLoading; }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

    // Floating values closer than 1e-12 relative (or absolute near zero)
    // count as equal.
    static bool SameValue(double a, double b);

protected:
    // Stores value and calls Changed() when it differs from field.
    template <class T>
    void SetValue(T& field, const T& value)
    {
        if (IsSame(field, value))
            return;
        field = value;
        Changed();
    }

    bool FModified = false;
    bool FLoading = false;

private:
    template <class T>
    static bool IsSame(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>)
            return SameValue(a, b);
        else
            return a == b;
    }

    TNotifyEvent FOnChange;
    QObject* FOwner = nullptr;
};

// Sets a flag for the lifetime of the scope, also when an error leaves it.
class TFlagScope
{
public:
    explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

// The registry of persistent classes that list elements name by class name.
void RegisterProjClass(const QMetaObject& metaObject);
template <class T>
void RegisterProjClass()
{
    RegisterProjClass(T::staticMetaObject);
}
// nullptr when no class of that name is registered.
const QMetaObject* FindProjClass(const QString& className);

// The virtual constructor: creates an object of the given TProjObj or
// TBaseObjList class with owner, then its sub-objects. Raises an error when the
// class has no invokable (QObject* owner) constructor.
QObject* NewPersistentObject(const QMetaObject& metaObject, QObject* owner);
