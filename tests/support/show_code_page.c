/* Prints the console's output code page, for the test of what trevanto-cli leaves. */
#include <stdio.h>
#include <windows.h>

int main(void) {
  printf("codepage=%u\n", GetConsoleOutputCP());
  return 0;
}
