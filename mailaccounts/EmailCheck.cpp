#include "mailaccounts/EmailCheck.h"

#include "common/bFunctions.h"

namespace EmailCheck {

bool isValid(const QString& address)
{
    // The suite's own syntax check, plus the list column's width.
    return address.size() <= 255 && bFunctions::ConvalidaEmail(address);
}

} // namespace EmailCheck
