/*
 * Keeps plain pointers in order and passes every addition and removal through Notify. The list is
 * changed first and reported afterwards, so a handler sees the new state. Move and Exchange only
 * reorder and report nothing.
 */
#include "NotifyList.h"

#include "EngineError.h"

TNotifyList::~TNotifyList()
{
    // Reports the remaining items as deleted; a descendant's Notify override is no longer reached
    // at this point.
    Clear();
}

int TNotifyList::Add(TProjObj* item)
{
    FItems.append(item);
    Notify(item, TListNotification::lnAdded);
    return Count() - 1;
}

void TNotifyList::Insert(int index, TProjObj* item)
{
    // An index equal to Count() is allowed and appends.
    if (index != Count())
        CheckIndex(index);
    FItems.insert(index, item);
    Notify(item, TListNotification::lnAdded);
}

void TNotifyList::Delete(int index)
{
    CheckIndex(index);
    // The pointer leaves the list before the report, so a handler that frees the object leaves no
    // stale entry here.
    TProjObj* item = FItems.takeAt(index);
    Notify(item, TListNotification::lnDeleted);
}

TProjObj* TNotifyList::Extract(TProjObj* item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return nullptr;
    FItems.removeAt(index);
    Notify(item, TListNotification::lnExtracted);
    return item;
}

void TNotifyList::Clear()
{
    while (!FItems.isEmpty())
        Delete(Count() - 1);
}

void TNotifyList::Move(int curIndex, int newIndex)
{
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    FItems.move(curIndex, newIndex);
}

void TNotifyList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    FItems.swapItemsAt(index1, index2);
}

TProjObj* TNotifyList::Items(int index) const
{
    CheckIndex(index);
    return FItems.at(index);
}

int TNotifyList::IndexOf(const TProjObj* item) const
{
    return static_cast<int>(FItems.indexOf(const_cast<TProjObj*>(item)));
}

void TNotifyList::Notify(TProjObj* item, TListNotification action)
{
    // Null entries can be stored but are not reported.
    if (item && OnNotify)
        OnNotify(item, action);
}

void TNotifyList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        RaiseError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
