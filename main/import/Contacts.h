#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What the address-book imports read: contacts, each with up to three
// addresses and the values of the fixed mapping, and distribution lists.
struct Contact
{
    // One row per address: the first is always written (also when empty),
    // the further ones only when not empty.
    QStringList emails;
    // Recipient column -> value (rgs, nom, ind, cap, loc, prov, tel, fax, cell).
    QHash<QString, QString> values;
    // Category text; a contact with one goes into a subgroup of that name.
    QString categories;
};

struct DistributionList
{
    QString name;
    struct Member
    {
        QString address;
        QString name;
    };
    QList<Member> members;
};

// A source of contacts behind one interface, so the import's rules are
// tested with a fake.
class ContactSource
{
public:
    virtual ~ContactSource() = default;
    // Reads everything; false and *error when the source cannot be read.
    virtual bool load(QString* error) = 0;
    virtual QList<DistributionList> lists() const = 0;
    virtual QList<Contact> contacts() const = 0;
    // Parts that could not be read (files, items), for the user.
    virtual QStringList skipped() const { return {}; }
};
