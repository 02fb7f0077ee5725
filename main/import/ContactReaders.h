#pragma once

#include "main/import/Contacts.h"

// Contacts of vCard files (.vcf, versions 2.1, 3.0 and 4.0, one or many
// cards per file): EMAIL, FN, ORG, the home ADR (street, postal code,
// locality), the work TEL, the work fax and the cell phone.
class VCardSource : public ContactSource
{
public:
    explicit VCardSource(const QStringList& files) : m_files(files) {}
    bool load(QString* error) override;
    QList<DistributionList> lists() const override { return {}; }
    QList<Contact> contacts() const override { return m_contacts; }
    QStringList skipped() const override { return m_skipped; }

    static QList<Contact> parse(const QString& text);

private:
    QStringList m_files;
    QList<Contact> m_contacts;
    QStringList m_skipped;
};

// Contacts of the ".contact" XML files directly in a folder.
class WindowsContactSource : public ContactSource
{
public:
    explicit WindowsContactSource(const QString& folder) : m_folder(folder) {}
    bool load(QString* error) override;
    QList<DistributionList> lists() const override { return {}; }
    QList<Contact> contacts() const override { return m_contacts; }
    QStringList skipped() const override { return m_skipped; }

    // One contact file's values; false when it is not well-formed XML.
    static bool parse(const QByteArray& xml, Contact* contact);
    static QString defaultFolder();

private:
    QString m_folder;
    QList<Contact> m_contacts;
    QStringList m_skipped;
};

// Contacts of an Outlook data file (.pst), read with libpst.
class PstContactSource : public ContactSource
{
public:
    explicit PstContactSource(const QString& file) : m_file(file) {}
    bool load(QString* error) override;
    QList<DistributionList> lists() const override { return {}; }
    QList<Contact> contacts() const override { return m_contacts; }
    // Items read in the file (of every kind).
    qint64 itemsRead() const { return m_items; }

private:
    QString m_file;
    QList<Contact> m_contacts;
    qint64 m_items = 0;
};
