#pragma once
// A plain ordered list of persistent objects that reports every item added,
// extracted or deleted to a handler. It owns nothing itself: whoever installs
// the handler decides what a deletion means.
#include <QList>

#include <functional>

class TProjObj;

enum class TListNotification { lnAdded, lnExtracted, lnDeleted };

class TNotifyList
{
public:
    using TNotifyEvent = std::function<void(TProjObj* item, TListNotification action)>;

    TNotifyList() = default;
    virtual ~TNotifyList();
    TNotifyList(const TNotifyList&) = delete;
    TNotifyList& operator=(const TNotifyList&) = delete;

    int Add(TProjObj* item);
    void Insert(int index, TProjObj* item);
    // Removes the item at index and reports it deleted.
    void Delete(int index);
    // Removes item without deleting it; nullptr when it is not in the list.
    TProjObj* Extract(TProjObj* item);
    // Deletes every item, last first.
    void Clear();
    void Move(int curIndex, int newIndex);
    void Exchange(int index1, int index2);

    int Count() const { return static_cast<int>(FItems.size()); }
    TProjObj* Items(int index) const;
    int IndexOf(const TProjObj* item) const;

    TNotifyEvent OnNotify;

protected:
    virtual void Notify(TProjObj* item, TListNotification action);

private:
    void CheckIndex(int index) const;

    QList<TProjObj*> FItems;
};
