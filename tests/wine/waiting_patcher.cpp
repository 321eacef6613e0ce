// A stand-in for the patcher that takes its time: it waits 1.5 s and ends well,
// so that a test can type while the command interpreter runs.
#include <windows.h>

int main() {
  ::Sleep(1500);
  return 0;
}
