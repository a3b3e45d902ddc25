// The session-wide objects through which the four programs meet: named mutexes that are never
// owned, global atoms with their reference counts, and process starts by application name.
#pragma once

#include "win/windows_api.h"

#include <functional>
#include <string>

namespace zel {

// The named objects of the session.
constexpr const char kChangerMutexName[] = "Zelmora";     // the first changer, for its lifetime
constexpr const char kEditorMutexName[] = "ZEL_Setup";    // the settings editor, for its lifetime
constexpr const char kExitAtomName[] = "ZEL_EXIT";        // a stop request
constexpr const char kCurrentPositionAtomName[] = "ZEL_CURPOS";  // a loop position was handed over
constexpr const char kNextAtomName[] = "ZEL_NEXT";        // a request for the next picture now

// The class of the changer's hidden frame window, and the message the stop command posts to it
// after adding "ZEL_EXIT": the changer looks for the request at once instead of at its next tick.
constexpr const char kChangerWindowClassName[] = "ZelmoraChangerFrame";
constexpr UINT kLookForStopMessage = WM_APP + 1;

// The longest the stop command and the restarter wait for a changer, in milliseconds.
constexpr unsigned kCommandWaitLimitMs = 60000;
// The longest the next-picture command waits for a changer to take its request, in milliseconds;
// then it removes what is left of it.
constexpr unsigned kNextRequestWaitMs = 10000;

}  // namespace zel

namespace zel::win {

// True when a mutex of this name exists (opened with all access, not inherited, closed at once).
bool MutexExists(const char* name);

// Global atoms.
bool AtomExists(const char* name);
// Adds one reference; the atom (0 when it could not be added).
ATOM AddGlobalAtom(const char* name);
// Deletes one reference of atom, when an atom of that name still exists.
void DeleteAtomReference(ATOM atom, const char* name);
// Deletes references until the atom is no longer found, waiting 100 ms after each deletion.
void RemoveAtom(const char* name);

// Starts applicationName (looked for as given, so a bare name means the current folder) with no
// command line, no handle of this process inherited, this process's environment and current folder.
// The process and thread handles are closed at once. False when it could not be started.
bool StartProcess(const char* applicationName);

// Posts kLookForStopMessage to every changer frame window of the session.
void WakeChangers();

// Looks at done every 100 ms until it holds or timeoutMs has passed (on the tick count, so a
// change of the clock does not matter); true when it held.
bool PollUntil(const std::function<bool()>& done, unsigned timeoutMs);

// Writes a REG_SZ value (with its terminating NUL) into an open key of HKEY_CURRENT_USER.
bool SetUserRegistryString(const char* key, const char* name, const std::string& value);

}  // namespace zel::win
