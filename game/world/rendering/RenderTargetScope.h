// Blended sprites draw through the device, so it renders into the target meanwhile.
#pragma once

#include "engine/app/D3DFramework.h"

namespace GameData {

// While alive, points the Direct3D device at the given target and restores the back buffer on
// destruction; without a framework or device, or when the target already is the back buffer, it
// changes nothing.
class TRenderTargetScope {
public:
    explicit TRenderTargetScope(Win32::IDirectDrawSurface7* target) {
        if (!D3DFrame::D3DFramework || !D3DFrame::D3DFramework->Device() ||
            target == D3DFrame::D3DFramework->BackBuffer())
            return;
        FDevice = D3DFrame::D3DFramework->Device();
        FDevice->SetRenderTarget(target, 0);
    }
    ~TRenderTargetScope() {
        // FDevice is set only when the constructor switched targets, so only then is the back
        // buffer restored.
        if (FDevice)
            FDevice->SetRenderTarget(D3DFrame::D3DFramework->BackBuffer(), 0);
    }
    TRenderTargetScope(const TRenderTargetScope&) = delete;
    TRenderTargetScope& operator=(const TRenderTargetScope&) = delete;

private:
    Win32::IDirect3DDevice7* FDevice = nullptr;
};

} // namespace GameData
