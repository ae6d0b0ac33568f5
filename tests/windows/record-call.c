/* A stand-in for a Windows command the installer runs (icacls): Wine's own changes nothing and
 * always succeeds, so the installer's test puts this one in its place. It appends its command line
 * to the file named by VORP_RECORD_FILE and exits with VORP_RECORD_EXIT (0 when unset), so that the
 * test can read what the installer asked for and make a call fail. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(void) {
  const char *file = getenv("VORP_RECORD_FILE");
  const char *code = getenv("VORP_RECORD_EXIT");
  if (file) {
    FILE *f = fopen(file, "ab");
    if (!f)
      return 100;
    fprintf(f, "%s\n", GetCommandLineA());
    fclose(f);
  }
  return code ? atoi(code) : 0;
}
