/*
 * Keeps an owned list of persistent objects, copies it, stores it as XML and passes changes up to
 * its owner. Items enter through Add or Insert, which make the list their owner; removals in the
 * inner TNotifyList come back through Notify, which deletes the item. Assign and LoadFromXML both
 * empty the list first, then create each item from its class, fill it and add it.
 */
#include "BaseObjList.h"

#include "EngineError.h"
#include "ProjObj.h"

#include <QDomDocument>

TBaseObjList::TBaseObjList(QObject* owner) : FList(std::make_unique<TNotifyList>()), FOwner(owner)
{
    FList->OnNotify = [this](TProjObj* item, TListNotification action) { Notify(item, action); };
}

// Notify is virtual, but a derived class is already destroyed here, so this Clear reaches
// TBaseObjList::Notify and no override.
TBaseObjList::~TBaseObjList()
{
    // Free the items while this object can still receive the notifications.
    FList->Clear();
}

void TBaseObjList::Notify(TProjObj* item, TListNotification action)
{
    if (action == TListNotification::lnDeleted)
        delete item;
}

void TBaseObjList::Assign(const TBaseObjList* source)
{
    // Clearing below would free the very items to be copied if the source were this list.
    if (source == this)
        return;
    if (!source)
        RaiseError(QStringLiteral("Cannot assign a nil to a %1.").arg(QLatin1String(metaObject()->className())));
    FList->Clear();
    for (int i = 0; i < source->Count(); ++i) {
        const TProjObj* from = source->Items(i);
        // Until release() the pointer owns the new item and frees it if Assign throws; the old
        // items are gone by then.
        std::unique_ptr<QObject> created(NewPersistentObject(*from->metaObject(), this));
        auto* item = qobject_cast<TProjObj*>(created.get());
        item->Assign(from);
        created.release();
        Add(item);
    }
}

void TBaseObjList::SaveToXML(QDomElement& element) const
{
    QDomDocument document = element.ownerDocument();
    for (int i = 0; i < Count(); ++i) {
        const TProjObj* item = Items(i);
        QDomElement child = document.createElement(QLatin1String(item->metaObject()->className()));
        element.appendChild(child);
        item->SaveToXML(child);
    }
}

void TBaseObjList::LoadFromXML(const QDomElement& element)
{
    // While FLoading is set, Changed returns at once, so the owner hears nothing of the items
    // added here; FModified is therefore set directly at the end.
    const TFlagScope loading(FLoading);

    FList->Clear();
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QMetaObject* itemClass = FindProjClass(child.tagName());
        // The inherits test is also what lets the result of the qobject_cast below go unchecked.
        if (!itemClass || !itemClass->inherits(&TProjObj::staticMetaObject))
            RaiseError(QStringLiteral("Class %1 not found").arg(child.tagName()));
        std::unique_ptr<QObject> created(NewPersistentObject(*itemClass, this));
        auto* item = qobject_cast<TProjObj*>(created.get());
        item->LoadFromXML(child);
        created.release();
        Add(item);
    }
    FModified = true;
}

void TBaseObjList::Changed()
{
    if (FLoading)
        return;
    FModified = true;
    // An owner that is no TProjObj, or none at all, gives null here, and the change stops at this
    // list.
    if (auto* owner = qobject_cast<TProjObj*>(FOwner))
        owner->Changed();
}

int TBaseObjList::Add(TProjObj* item)
{
    CheckItem(item);
    const int index = FList->Add(item);
    item->SetOwner(this);
    item->Changed();
    return index;
}

void TBaseObjList::Insert(int index, TProjObj* item)
{
    CheckItem(item);
    FList->Insert(index, item);
    item->SetOwner(this);
    item->Changed();
}

void TBaseObjList::CheckItem(const TProjObj* item) const
{
    if (!item)
        RaiseError(QStringLiteral("Cannot add a nil item to %1.").arg(QLatin1String(metaObject()->className())));
}

void TBaseObjList::Clear()
{
    FList->Clear();
    Changed();
}

void TBaseObjList::Delete(int index)
{
    FList->Delete(index);
    Changed();
}

// Moving an item to its own index still counts as a change.
void TBaseObjList::Move(int curIndex, int newIndex)
{
    FList->Move(curIndex, newIndex);
    Changed();
}

void TBaseObjList::Exchange(int index1, int index2)
{
    FList->Exchange(index1, index2);
    Changed();
}
