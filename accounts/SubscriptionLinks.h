#pragma once

#include <QString>

#include <optional>

// The two ready-made HTML links of a subscription mailbox that open a new
// message to it with the subject "SUBSCRIBE" or "REMOVE", worded in the
// interface language ("Italiano", "English" or "Español").
namespace SubscriptionLinks {

struct Links
{
    QString subscribe;
    QString remove;
};

// The links for the address as typed (not trimmed, not escaped); nothing for
// a language without its own wording.
std::optional<Links> build(const QString& language, const QString& address);

} // namespace SubscriptionLinks
