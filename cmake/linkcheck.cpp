// Links a whole library and only what it declares: an undefined symbol is a
// use the library does not declare in cmake/layers.txt.
int main() { return 0; }
