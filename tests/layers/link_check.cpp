// The entry of the layer checks: each links one layer whole with only the
// layers below it, so that a call up into a later layer fails to link.
// Never run.
int main() { return 0; }
