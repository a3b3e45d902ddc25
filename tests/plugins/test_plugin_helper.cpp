// ztp_helper.dll: the library the test plug-in ztp_helper_user.spi imports. It lies beside the
// plug-in in the plug-in folder, where only a host that loads plug-ins by their full path, their
// own folder searched first, finds it.
#include <windows.h>

extern "C" __declspec(dllexport) unsigned char ZtpHelperBlue() { return 0xA5; }
