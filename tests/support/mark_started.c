/* A stand-in companion program for the Windows window tests: started by TREVANTO, it
 * leaves the file "started" in its working folder, which must be the archive folder. */
#include <stdio.h>

int main(void) {
  FILE* mark = fopen("started", "w");
  if (!mark)
    return 1;
  fputs("started\n", mark);
  return fclose(mark) == 0 ? 0 : 1;
}
