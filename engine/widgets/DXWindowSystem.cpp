/*
 * Hands window messages and ticks to the windows, draws them with the cursor and tooltip, and
 * carries out the activation and deletion requests the windows have set. FWindows keeps the
 * stacking order, with index 0 in front. HandleMessage and Tick raise FDeliveryDepth through a
 * TDepthScope while they deliver, then call ProcessRequests, so deletions made by handlers wait
 * until that depth and FModalDepth are zero. A visible, modal, active window receives every
 * message and answers every hit test on its own. ActivateWindow and DeactivateWindow move the
 * active role and the stacking, then send a mouse move through RefreshHover so hover states
 * follow.
 */
#include "engine/widgets/DXWindowSystem.h"

#include "engine/core/DepthScope.h"
#include "engine/widgets/DXTooltip.h"
#include "engine/widgets/DXWinHost.h"
#include "platform/win32/WinMessages.h"

#include <algorithm>
#include <vector>

namespace DXWin {

using namespace Win32;

namespace {

using Base::TDepthScope;

bool IsButtonDown(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
}

bool IsButtonUp(UINT msg) {
    return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
}

} // namespace

TDXWindowSystem::TDXWindowSystem() {
    const POINT cursor = ApplicationCursor();
    FMouseX = cursor.x;
    FMouseY = cursor.y;
}

// Each window is unlinked before the owning list deletes it, so its GetWindowSystem returns null
// while it is destroyed; the active link and the tooltip are dropped first.
TDXWindowSystem::~TDXWindowSystem() {
    for (TDXWindow* window : FWindows)
        window->LinkWindowSystem(nullptr);
    FActiveWindow = nullptr;
    FTooltip.reset();
    FWindows.Clear();
}

void TDXWindowSystem::Add(TDXWindow* window) {
    // Capacity doubles, starting at 4 or more: with 4 windows in a capacity of 4, the fifth Add
    // raises the capacity to 8.
    if (FWindows.Count() == FWindows.Capacity())
        FWindows.SetCapacity(std::max(4, 2 * FWindows.Count()));
    FWindows.Add(window);
    window->LinkWindowSystem(this);
    if (window->Background())
        return;
    // A new non-background window bubbles up past the background windows at the back, e.g. [A,
    // B(bg), C(bg)] plus D becomes [A, D, B, C].
    int index = FWindows.Count() - 1;
    while (index > 0 && FWindows[index - 1]->Background()) {
        FWindows.Extract(index);
        FWindows.Insert(index - 1, window);
        --index;
    }
}

void TDXWindowSystem::Remove(TDXWindow* window) {
    const int index = FWindows.IndexOf(window);
    if (index < 0)
        return;
    // Extract removes the window without deleting it, so ownership goes back to the caller.
    FWindows.Extract(index);
    window->LinkWindowSystem(nullptr);
    if (FActiveWindow == window)
        FActiveWindow = nullptr;
    ForgetControl(window);
}

void TDXWindowSystem::ForgetControl(const TDXControl* control) {
    if (FTooltip)
        FTooltip->Forget(control);
}

void TDXWindowSystem::SetTooltip(std::unique_ptr<TDXTooltip> tooltip) {
    FTooltip = std::move(tooltip);
}

TDXWindow* TDXWindowSystem::ModalActiveWindow() const {
    if (FActiveWindow != nullptr && FActiveWindow->Visible() && FActiveWindow->Modal())
        return FActiveWindow;
    return nullptr;
}

void TDXWindowSystem::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (FTooltip) {
        // While a mouse button is held the tooltip is disabled; it is enabled again on release.
        if (IsButtonDown(msg))
            FTooltip->Disable();
        else if (IsButtonUp(msg))
            FTooltip->Enable();
    }
    bool handled = false;
    const bool keyMessage = msg >= WM_KEYFIRST && msg < WM_KEYLAST + 1;
    // Only mouse moves update the remembered position, which Draw, ChooseCursor, Tick and
    // RefreshHover use.
    if (msg == WM_MOUSEMOVE) {
        FMouseX = GET_X_LPARAM(lParam);
        FMouseY = GET_Y_LPARAM(lParam);
    }
    {
        TDepthScope delivering(FDeliveryDepth);
        if (TDXWindow* modal = ModalActiveWindow()) {
            modal->DeliverMessage(msg, wParam, handled, lParam);
        } else {
            // Handlers may add windows (a dialog opened by a click); the message
            // goes to those that were there when it arrived.
            const std::vector<TDXWindow*> windows(FWindows.begin(), FWindows.end());
            for (TDXWindow* window : windows) {
                if (FWindows.IndexOf(window) < 0)
                    continue;
                // Key messages reach only the active window and the background windows; mouse
                // messages reach every window, with one handled flag carried from window to
                // window.
                if (keyMessage && window != FActiveWindow && !window->Background())
                    continue;
                window->DeliverMessage(msg, wParam, handled, lParam);
            }
        }
    }
    // This runs after the depth scope has closed, so requests made by handlers can act here.
    ProcessRequests();
}

void TDXWindowSystem::Draw(IDirectDrawSurface7* target) {
    // Windows are painted from the last index to index 0, so the front window is painted last and
    // ends on top.
    for (int i = FWindows.Count() - 1; i >= 0; --i)
        FWindows[i]->Paint(target);
    if (FCursorShown) {
        ChooseCursor();
        if (FOnDrawCursor)
            FOnDrawCursor(target, FMouseX, FMouseY);
        if (FCurrentCursor != nullptr)
            DrawCursorSprite(FCurrentCursor, target, FMouseX, FMouseY);
    }
    if (FTooltip)
        FTooltip->Draw(target);
}

void TDXWindowSystem::ChooseCursor() {
    // A forced cursor wins. Otherwise the cursor of the control under the mouse is used, else the
    // default cursor.
    if (FForcedCursor != nullptr) {
        FCurrentCursor = FForcedCursor;
        return;
    }
    const TDXControl* control = ControlAt(FMouseX, FMouseY);
    FCurrentCursor =
        control != nullptr && control->Cursor() != nullptr ? control->Cursor() : FDefaultCursor;
}

void TDXWindowSystem::Tick() {
    {
        TDepthScope delivering(FDeliveryDepth);
        for (int i = FWindows.Count() - 1; i >= 0; --i)
            FWindows[i]->DoTick();
    }
    // The tooltip is updated after the requests have run, so a window deleted there is already
    // gone from its hit test.
    ProcessRequests();
    if (FTooltip) {
        FTooltip->UpdateFrame();
        FTooltip->Update(ControlAt(FMouseX, FMouseY), FMouseX, FMouseY);
    }
}

TDXControl* TDXWindowSystem::ControlAt(int x, int y) const {
    if (TDXWindow* modal = ModalActiveWindow())
        return modal->ControlAt(x, y);
    // Windows are searched front to back, and the first hit wins.
    for (TDXWindow* window : FWindows)
        if (TDXControl* hit = window->ControlAt(x, y))
            return hit;
    return nullptr;
}

TDXWindow* TDXWindowSystem::WindowAt(int x, int y) const {
    if (TDXWindow* modal = ModalActiveWindow())
        return modal;
    for (TDXWindow* window : FWindows)
        if (window->Visible() && window->PointInside(x, y))
            return window;
    return nullptr;
}

void TDXWindowSystem::ProcessRequests() {
    // Deleting a window whose handler or modal loop is still running would free it
    // under its own feet: deletions wait for the outermost pass.
    const bool mayDelete = FDeliveryDepth == 0 && FModalDepth == 0;
    // A copy is walked from back to front, and windows removed along the way are skipped. Each
    // window gets at most one request served, in this order: delete, activate, deactivate. A
    // pending delete that must wait blocks the other two.
    std::vector<TDXWindow*> windows(FWindows.begin(), FWindows.end());
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        TDXWindow* window = *it;
        if (FWindows.IndexOf(window) < 0)
            continue;
        if (window->HasState(wsDeleteRequested)) {
            if (mayDelete)
                DeleteWindow(window);
        } else if (window->HasState(wsActivateRequested)) {
            ActivateWindow(window);
        } else if (window->HasState(wsDeactivateRequested)) {
            DeactivateWindow(window);
        }
    }
}

void TDXWindowSystem::DeleteWindow(TDXWindow* window) {
    DeactivateWindow(window);
    Remove(window);
    delete window;
}

void TDXWindowSystem::ActivateWindow(TDXWindow* window) {
    if (window == FActiveWindow)
        return;
    // A non-modal window cannot take activation from an active modal one. It is deactivated
    // instead, and MoveForward still lifts it to just behind the modal window.
    const bool blocked = FActiveWindow != nullptr && FActiveWindow->Modal() && !window->Modal();
    if (blocked) {
        window->Deactivate();
    } else {
        if (FActiveWindow != nullptr)
            FActiveWindow->Deactivate();
        window->Activate();
        FActiveWindow = window;
    }
    if (!window->Background())
        MoveForward(window);
    RefreshHover();
}

void TDXWindowSystem::MoveForward(TDXWindow* window) {
    int index = FWindows.IndexOf(window);
    while (index > 0) {
        TDXWindow* ahead = FWindows[index - 1];
        // The walk stops behind the active modal window, unless the window being moved is that
        // one.
        if (ahead == FActiveWindow && ahead != window && ahead->Modal())
            break;
        FWindows.Extract(index);
        FWindows.Insert(index - 1, window);
        --index;
    }
}

void TDXWindowSystem::DeactivateWindow(TDXWindow* window) {
    if (window != FActiveWindow)
        return;
    window->Deactivate();
    FActiveWindow = nullptr;
    // The frontmost other visible window becomes active, or none does.
    for (TDXWindow* other : FWindows)
        if (other != window && other->Visible()) {
            FActiveWindow = other;
            other->Activate();
            break;
        }
    RefreshHover();
}

void TDXWindowSystem::RefreshHover() {
    bool handled = false;
    UINT msg = WM_MOUSEMOVE;
    WPARAM wParam = 0;
    LPARAM lParam = PointToLParam(FMouseX, FMouseY);
    TDepthScope delivering(FDeliveryDepth);
    for (int i = 0; i < FWindows.Count(); ++i) {
        TDXWindow* window = FWindows[i];
        window->DeliverMessage(msg, wParam, handled, lParam);
        // Once the active modal window has had the move, handled is set, so every window behind it
        // receives the move as already handled.
        if (window == FActiveWindow && window->Modal())
            handled = true;
    }
}

} // namespace DXWin
