#pragma once

// The native windows of top-level windows, and the display's events. Only the window layer's units
// include this header; GUI thread only.

#include "UI.WindowTree.h"

namespace UIDetail {

// The kind of native window the styles ask for.
[[nodiscard]] TNativeKind NativeKindOf(const TWindow& AWindow);
// Gives a top-level window its native window when it has none, and shows it.
void ShowNative(HWND AWnd, bool AActivate);
void HideNative(HWND AWnd);
void DestroyNative(HWND AWnd);
// Makes the native window again (a layered window's visual depends on the compositor).
void RecreateNative(HWND AWnd);
void SyncNativeBounds(HWND AWnd);
// Stacks the native windows as the top-level list is.
void SyncNativeStack();
// The task-bar hint, stay-on-top state, opacity and shape of the native window.
void SyncNativeLook(HWND AWnd);
void SyncNativeState(HWND AWnd);
// The window's icons on its native window.
void SyncNativeIcon(HWND AWnd);
// Reads the display's events and turns them into this layer's; true when any came.
bool PumpDisplay();

} // namespace UIDetail
