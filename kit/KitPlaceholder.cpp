// Lens kit logic lives here.
