/*
 * Fills the field-mapping control with the recipient fields from ImportTypes, keeping the map's
 * signals blocked while adding, and gives a reset that empties the control and then refills it.
 */
#include "main/import/ui/MappingPanel.h"

#include "main/import/ImportTypes.h"
#include "main/import/ui/FieldMappingControl.h"

namespace MappingPanel {

void CaricaCampiDestinazione(FieldMappingControl* control)
{
    const QSignalBlocker quiet(control->map());
    for (const ImportTypes::DestinationField& f : ImportTypes::destinationFields())
        control->map()->addDestination(f.caption, f.name);
    control->RefreshLists();
}

void PulisciSchema(FieldMappingControl* control)
{
    control->ClearAll();
    CaricaCampiDestinazione(control);
}

} // namespace MappingPanel
