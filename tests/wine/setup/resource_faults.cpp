// A program whose resources break the rules of the programs' resource tables on purpose
// (resource_faults.rc), for the check that reads them.
int main() { return 0; }
