// What the sanitizer builds' leak check leaves to the system's libraries: the
// D-Bus client SDL's video probing loads keeps a buffer until exit. Leaks of
// the game's own code are still reported.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
