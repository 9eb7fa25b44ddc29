/* The code of the icon reader's test executables. They are only read, never run, so they need
   neither a C runtime nor any import: one function that returns is the whole program. */
int start(void) { return 0; }
