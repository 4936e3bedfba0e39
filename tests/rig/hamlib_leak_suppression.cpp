// Hamlib 4.5 loses about 750 bytes at every rig_open after the first in a
// process (a buffer of its own that the next opening replaces without
// freeing); the link opens the rig again after each failure, so the leak
// checker of the sanitizer build would fail these tests for it. Only leaks
// allocated inside libhamlib are forgiven.
extern "C" const char* __lsan_default_suppressions() { return "leak:libhamlib.so\n"; }
