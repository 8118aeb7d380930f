#pragma once
// A persistent list that owns its TProjObj items: an item removed by Delete,
// Clear or the list's destruction is freed. Items are saved as one element per
// item named after the item's class; loading finds the class in the registry
// of persistent classes (RegisterProjClass).
#include "NotifyList.h"

#include <QDomElement>
#include <QObject>

#include <memory>

class TProjObj;

class TBaseObjList : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBaseObjList(QObject* owner = nullptr);
    ~TBaseObjList() override;

    // Deep copy: the items are recreated from the source items' classes.
    virtual void Assign(const TBaseObjList* source);
    virtual void SaveToXML(QDomElement& element) const;
    // Replaces the items with those of the element; raises when an element
    // names a class that is not registered.
    virtual void LoadFromXML(const QDomElement& element);
    virtual void Changed();

    // Takes ownership of item; returns its index.
    int Add(TProjObj* item);
    void Insert(int index, TProjObj* item);
    void Clear();
    void Delete(int index);
    void Move(int curIndex, int newIndex);
    void Exchange(int index1, int index2);

    TProjObj* Items(int index) const { return FList->Items(index); }
    int Count() const { return FList->Count(); }
    int IndexOf(const TProjObj* item) const { return FList->IndexOf(item); }

    QObject* Owner() const { return FOwner; }
    void SetOwner(QObject* owner) { FOwner = owner; }
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    bool Loading() const { return FLoading; }

protected:
    virtual void Notify(TProjObj* item, TListNotification action);

    bool FModified = false;
    bool FLoading = false;

private:
    void CheckItem(const TProjObj* item) const;

    std::unique_ptr<TNotifyList> FList;
    QObject* FOwner = nullptr;
};
