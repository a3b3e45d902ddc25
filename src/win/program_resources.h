// Resource ids every program carries (program_resources.rc): the icon. The application manifest
// uses the system's own id for a program's manifest, CREATEPROCESS_MANIFEST_RESOURCE_ID.
// Plain numbers, shared by the resource scripts and the code.
#pragma once

#define IDI_PROGRAM 1
