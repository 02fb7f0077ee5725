#pragma once

class FieldMappingControl;

// The field-mapping panel's procedures on the control.
namespace MappingPanel {

// Adds the 22 recipient fields (captions of the moment) and redisplays.
void CaricaCampiDestinazione(FieldMappingControl* control);
// Empties the control and loads the recipient fields again.
void PulisciSchema(FieldMappingControl* control);

} // namespace MappingPanel
