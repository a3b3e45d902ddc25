/*
 * Stores one object pointer per window under a fixed property name; binding again replaces it,
 * unbinding deletes no object.
 */
#include "win/window_binding.h"

namespace zel::win {

namespace {
constexpr const char kObjectProperty[] = "zel.object";
}  // namespace

void BindObject(HWND hwnd, void* object) { ::SetPropA(hwnd, kObjectProperty, object); }

void* BoundObject(HWND hwnd) { return ::GetPropA(hwnd, kObjectProperty); }

void UnbindObject(HWND hwnd) { ::RemovePropA(hwnd, kObjectProperty); }

}  // namespace zel::win
