// idle_waiter.exe [sleep|messages|window|timer]: a trivial Windows program that only waits, built
// like the changer (static, GUI subsystem). tools/bench-changer.sh measures its working set, CPU
// time and wake-ups beside the idle changer's. "sleep" (the default) only sleeps, the reference of
// the changer's wake-ups (it wakes 0 times a minute); "messages" waits in a
// message loop, as every program with a user interface does, without a window; "window" has one
// hidden window as well, as the changer has; "timer" also runs a 500 ms window timer whose
// messages do nothing (the changer's idle tick before it waited for a waitable timer itself).
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  const bool timer = std::strstr(commandLine, "timer") != nullptr;
  const bool window = timer || std::strstr(commandLine, "window") != nullptr;
  if (!window && std::strstr(commandLine, "messages") == nullptr) {
    ::Sleep(INFINITE);
    return 0;
  }
  if (window) {
    WNDCLASSA type = {};
    type.lpfnWndProc = ::DefWindowProcA;
    type.hInstance = instance;
    type.lpszClassName = "IdleWaiter";
    ::RegisterClassA(&type);
    HWND hidden =
        ::CreateWindowA("IdleWaiter", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr);
    if (timer) ::SetTimer(hidden, 1, 500, nullptr);
  }
  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) ::DispatchMessageA(&message);
  return 0;
}
