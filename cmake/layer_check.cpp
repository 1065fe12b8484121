// Linked with every object of one library and only the libraries below it: the link
// fails when the library calls anything above it.
int main() { return 0; }
