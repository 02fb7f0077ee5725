#include "main/export/ListCleaningHooks.h"

ListCleaningHooks& ListCleaningHooks::instance()
{
    static ListCleaningHooks hooks;
    return hooks;
}

// Assigning a default-built object empties every hook at once.
void ListCleaningHooks::reset()
{
    instance() = ListCleaningHooks();
}
