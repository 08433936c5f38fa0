// A part of the pending module, tested before the module lands.
int LaterPart() { return 5; }
