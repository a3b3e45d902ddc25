// locale_report.exe FILE: writes the process's ANSI code page and user UI language ("1252 0409")
// into FILE, so that a test can tell what a locale environment gives a program under Wine.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  std::fprintf(out, "%u %04x\n", ::GetACP(), static_cast<unsigned>(::GetUserDefaultUILanguage()));
  std::fclose(out);
  return 0;
}
