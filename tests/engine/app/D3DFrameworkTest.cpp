/*
 * Checks the Direct3D framework against simulated display hardware. InstalledHardware puts a
 * made-up machine in place for as long as it lives, MakeFramework builds a framework on it, and
 * each test then enumerates, switches between full screen and a window, or asks for textures and
 * surfaces and compares the results. The mode filters decide which display modes an adapter keeps;
 * a driver or device left with nothing usable is dropped, and a framework with no adapter at all
 * raises an error. Failures come out as typed exceptions whose message ErrorOf returns, and
 * message boxes are recorded rather than shown.
 */
#include "engine/app/D3DFramework.h"
#include "engine/core/DXErrors.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DisplayFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace D3DFrame;
using namespace Win32;
using namespace TestSupport;

namespace {

// Keeps the same modes StartUp.h describes AcceptDisplayMode as accepting: 16 bits per pixel at
// one of the three listed sizes.
bool Accept16Bit(const DDSURFACEDESC2& mode) {
    const uint32_t w = mode.dwWidth, h = mode.dwHeight;
    return mode.ddpfPixelFormat.dwRGBBitCount == 16 &&
           ((w == 640 && h == 480) || (w == 800 && h == 600) || (w == 1024 && h == 768));
}

// Keeps every mode, so 32-bit modes and devices that only render 32 bits stay in the lists.
bool AcceptAll(const DDSURFACEDESC2&) {
    return true;
}

// Drops every 800-wide mode at any depth, so the 800 x 600 default cannot be found.
bool RejectSvga(const DDSURFACEDESC2& mode) {
    return mode.dwWidth != 800;
}

// Defaults to an 800 x 600, 16-bit framework with flags 0x03 and no window; the title "Varnholt"
// is also what the recorded error boxes must carry as their caption.
std::unique_ptr<TD3DFramework> MakeFramework(uint32_t flags = 0x03, int32_t bits = 16,
                                             TModeFilter filter = Accept16Bit,
                                             HWND window = nullptr) {
    return std::make_unique<TD3DFramework>(window, "Varnholt", flags, 800, 600, bits, filter);
}

// Keeps the default machine but gives its first adapter exactly the given devices, in the given
// order, so device indices in the cases match positions in this list.
TDisplayHardware MachineWith(std::vector<TD3DDeviceHardware> devices) {
    TDisplayHardware machine = DefaultDisplayHardware();
    machine.Adapters[0].Devices = std::move(devices);
    return machine;
}

// Formats a mode as width x height x bit count, for example "800x600x16".
std::string ModeText(const DDSURFACEDESC2& mode) {
    return std::to_string(mode.dwWidth) + "x" + std::to_string(mode.dwHeight) + "x" +
           std::to_string(mode.ddpfPixelFormat.dwRGBBitCount);
}

// Only errors of type TError are caught; any other exception escapes and fails the test, and "no
// error" marks a call that did not throw.
template <class TError, class TAction>
std::string ErrorOf(TAction action) {
    try {
        action();
    } catch (const TError& e) {
        return e.Message;
    }
    return "no error";
}

// An 800 x 600 client area placed at (300, 170), so a windowed back buffer of the client size is
// 800 wide.
const RECT Client{300, 170, 1100, 770};

} // namespace

// Modes come out sorted by depth first and then by size, and DefaultMode is an index into that
// sorted list: index 1 is 800x600x16 in both full lists, and index 4 is 800x600x32 when all six
// modes are kept.
TEST(D3DFramework, ModesAreSortedAndTheDefaultFollowsTheOptions) {
    const struct {
        uint32_t flags;
        int32_t bits;
        TModeFilter filter;
        std::vector<std::string> modes;
        int32_t defaultMode;
    } cases[] = {
        {0x03, 16, Accept16Bit, {"640x480x16", "800x600x16", "1024x768x16"}, 1},
        {0x03,
         16,
         AcceptAll,
         {"640x480x16", "800x600x16", "1024x768x16", "640x480x32", "800x600x32", "1024x768x32"},
         1},
        {0x07, 32, AcceptAll, {}, 4},  // the depth must match too
        {0x01, 16, RejectSvga, {}, 0}, // no 800 x 600 and not required: the first mode
    };
    for (const auto& c : cases) {
        auto framework = MakeFramework(c.flags, c.bits, c.filter);
        ASSERT_EQ(framework->Adapters().size(), 1u);
        const TD3DAdapterRecord& adapter = framework->Adapters()[0];
        // An empty expected list means the order is not checked for that case, only the default
        // index.
        if (!c.modes.empty()) {
            std::vector<std::string> modes;
            for (const DDSURFACEDESC2& mode : adapter.Modes)
                modes.push_back(ModeText(mode));
            EXPECT_EQ(modes, c.modes);
        }
        EXPECT_EQ(adapter.DefaultMode, c.defaultMode) << c.flags;
        // The adapter and its first device are expected to agree on the default mode.
        EXPECT_EQ(adapter.Devices[0].DefaultMode, c.defaultMode) << c.flags;
        EXPECT_TRUE(adapter.Primary);
        EXPECT_EQ(adapter.DriverName, "display");
        EXPECT_EQ(framework->WindowedAdapter(), 0);
    }
}

// Each case spoils the only adapter in one way and expects enumeration to end with no usable
// driver.
TEST(D3DFramework, DriversThatCannotServeAreSkipped) {
    const auto onlyBadDriver = [](auto spoil) {
        TDisplayHardware machine = DefaultDisplayHardware();
        spoil(machine.Adapters[0]);
        return machine;
    };
    const struct {
        const char* why;
        TDisplayHardware machine;
        TModeFilter filter;
    } cases[] = {
        {"only 8-bit modes", onlyBadDriver([](TDisplayAdapterHardware& a) {
             a.Modes = {{800, 600, 8}};
         }),
         Accept16Bit},
        {"mode enumeration fails",
         onlyBadDriver([](TDisplayAdapterHardware& a) { a.EnumModesResult = DDERR_GENERIC; }),
         Accept16Bit},
        {"the filter leaves 800 x 600 out", DefaultDisplayHardware(), RejectSvga},
        {"no Direct3D", onlyBadDriver([](TDisplayAdapterHardware& a) { a.HasDirect3D = false; }),
         Accept16Bit},
        {"no z-buffer and a device that needs one",
         onlyBadDriver([](TDisplayAdapterHardware& a) { a.HardwareCaps.ddsCaps.dwCaps = 0; }),
         Accept16Bit},
        {"a device that renders only 32-bit modes", onlyBadDriver([](TDisplayAdapterHardware& a) {
             a.Devices[0].Desc.dwDeviceRenderBitDepth = DDBD_32;
         }),
         Accept16Bit},
        {"no z-buffer formats",
         onlyBadDriver([](TDisplayAdapterHardware& a) { a.Devices[0].ZBufferFormats.clear(); }),
         Accept16Bit},
    };
    for (const auto& c : cases) {
        InstalledHardware installed(c.machine);
        EXPECT_EQ(ErrorOf<Base::EDirectDrawError>([&] { MakeFramework(0x03, 16, c.filter); }),
                  "No drivers or 3D devices were enumerated.")
            << c.why;
        // A good second driver still serves.
        TDisplayHardware two = c.machine;
        TDisplayAdapterHardware good = DisplayAdapter();
        good.Primary = false;
        good.Guid = {42};
        good.Driver = "good";
        two.Adapters.push_back(good);
        InstalledHardware second(two);
        // With RejectSvga the good driver lacks 800 x 600 too and is dropped as well, so the
        // second half is checked only with Accept16Bit.
        if (c.filter == Accept16Bit) {
            auto framework = MakeFramework();
            ASSERT_EQ(framework->Adapters().size(), 1u) << c.why;
            EXPECT_EQ(framework->Adapters()[0].DriverName, "good");
            EXPECT_FALSE(framework->Adapters()[0].Primary);
        }
    }
}

// HardwareDevice and SoftwareDevice build simulated devices of the given kind; noZ has no z-buffer
// formats, so its enumeration fails and it is left out.
TEST(D3DFramework, ChoosesTheHardwareAndSoftwareDevices) {
    const TD3DDeviceHardware hal = HardwareDevice(IID_IDirect3DHALDevice);
    const TD3DDeviceHardware tnl = HardwareDevice(IID_IDirect3DTnLHalDevice);
    const TD3DDeviceHardware rgb = SoftwareDevice(IID_IDirect3DRGBDevice);
    const TD3DDeviceHardware mmx = SoftwareDevice(IID_IDirect3DMMXDevice);
    const TD3DDeviceHardware ref = SoftwareDevice(IID_IDirect3DRefDevice);
    TD3DDeviceHardware noZ = SoftwareDevice(IID_IDirect3DMMXDevice);
    noZ.ZBufferFormats.clear(); // skipped
    const struct {
        std::vector<TD3DDeviceHardware> devices;
        size_t kept;
        int32_t hardware, software;
    } cases[] = {
        {{rgb, tnl, hal, ref}, 4, 1, 0}, // T&L first, the last non-reference software device
        {{hal, hal, ref}, 3, 1, 2},      // the last hardware device; the reference rasteriser
        {{ref, rgb, mmx}, 3, -1, 2},     // no hardware device
        {{hal, noZ}, 1, 0, -1},          // a device that fails its enumeration is left out
    };
    for (const auto& c : cases) {
        InstalledHardware installed(MachineWith(c.devices));
        auto framework = MakeFramework();
        const TD3DAdapterRecord& adapter = framework->Adapters()[0];
        // HardwareDevice and SoftwareDevice are indices into the kept devices, -1 when none fits;
        // with {hal, noZ} only hal remains, at index 0.
        EXPECT_EQ(adapter.Devices.size(), c.kept);
        EXPECT_EQ(adapter.HardwareDevice, c.hardware);
        EXPECT_EQ(adapter.SoftwareDevice, c.software);
    }
}

// Passing -1 for adapter, device and mode takes the defaults: adapter 0, device 0 and mode 1,
// which is 800x600x16.
TEST(D3DFramework, FullScreenCreatesAFlipChainAndTheDevice) {
    TestWindow window(64, 48);
    auto framework = MakeFramework(0x03, 16, Accept16Bit, window.Window);
    framework->SetFullScreen(-1, -1, -1);
    EXPECT_FALSE(framework->Windowed());
    EXPECT_EQ(framework->AdapterInUse(), 0);
    EXPECT_EQ(framework->DeviceInUse(), 0);
    EXPECT_EQ(framework->ModeInUse(), 1);
    EXPECT_EQ(ModeText(framework->CurrentMode()), "800x600x16");
    EXPECT_TRUE(IsRGB565(framework->CurrentMode()));
    // In full screen the window rectangle is the whole mode, starting at the origin.
    EXPECT_EQ(framework->WindowRect(), (RECT{0, 0, 800, 600}));
    ASSERT_NE(framework->Device(), nullptr);
    EXPECT_EQ(framework->BackBuffer()->Width(), 800);
    EXPECT_TRUE(framework->BackBuffer()->Caps() & DDSCAPS_BACKBUFFER);
    EXPECT_EQ(framework->Adapters()[0].Devices[0].TextureFormats.size(), 2u);
    D3DVIEWPORT7 viewport;
    framework->Device()->GetViewport(&viewport);
    EXPECT_EQ(viewport.dwWidth, 800u);

    // A frame drawn into the back buffer reaches the window when shown.
    DDBLTFX fx;
    fx.dwFillColor = 0x001F;
    framework->BackBuffer()->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    framework->ShowFrame();
    EXPECT_EQ(window.Display->Frame().Width, 800);
    EXPECT_EQ(window.Display->Frame().Pixels[0], 0xFF0000FFu);

    // Mode 0 is 640x480x16, and -1 goes back to the default mode 1.
    framework->SetFullScreenMode(0);
    EXPECT_EQ(ModeText(framework->CurrentMode()), "640x480x16");
    framework->SetFullScreenMode(-1);
    EXPECT_EQ(framework->ModeInUse(), 1);
    // After ReleaseAll the DirectDraw object is gone, and ShowFrame must then do nothing rather
    // than fail.
    framework->ReleaseAll();
    EXPECT_EQ(framework->DirectDraw(), nullptr);
    framework->ShowFrame(); // nothing to show, nothing happens
}

// A windowed framework draws into an off-screen plain surface sized from the client rectangle,
// 1100 - 300 = 800 by 770 - 170 = 600, at the desktop's 32-bit depth rather than the requested 16.
TEST(D3DFramework, WindowedDrawsIntoABackBufferOfTheClientSize) {
    TestWindow window(64, 48);
    auto framework = MakeFramework(0x03, 16, Accept16Bit, window.Window);
    framework->SetWindowed(-1, -1, Client);
    EXPECT_TRUE(framework->Windowed());
    EXPECT_EQ(framework->CurrentMode().dwWidth, 800u);
    EXPECT_EQ(framework->CurrentMode().ddpfPixelFormat.dwRGBBitCount, 32u); // the desktop's
    EXPECT_EQ(framework->BackBuffer()->Width(), 800);
    EXPECT_TRUE(framework->BackBuffer()->Caps() & DDSCAPS_OFFSCREENPLAIN);
    // Moving the window keeps its size: (10, 20) plus 800 x 600 gives (10, 20, 810, 620).
    framework->SetWindowPosition(10, 20);
    EXPECT_EQ(framework->WindowRect(), (RECT{10, 20, 810, 620}));
    framework->ClearBackBuffer();
    framework->ShowFrame();
    EXPECT_EQ(window.Display->Frame().Width, 800);
    // Back to full screen through a device change.
    framework->SetFullScreenDevice(-1, 0);
    EXPECT_FALSE(framework->Windowed());
    EXPECT_EQ(ModeText(framework->CurrentMode()), "640x480x16");
    // And into the window again the same way.
    framework->SetWindowedDevice(-1, Client);
    EXPECT_TRUE(framework->Windowed());
    EXPECT_EQ(framework->BackBuffer()->Width(), 800);
}

// Each case removes one precondition for windowed use and expects the matching Direct3D error,
// with no back buffer left behind.
TEST(D3DFramework, WindowedModeNeedsADriverAndDesktopThatAllowIt) {
    const struct {
        const char* why;
        void (*spoil)(TDisplayAdapterHardware&);
        const char* message;
    } cases[] = {
        {"driver", [](TDisplayAdapterHardware& a) { a.HardwareCaps.dwCaps2 = 0; },
         "Driver does not support windowed mode."},
        {"desktop",
         [](TDisplayAdapterHardware& a) {
             a.Desktop = {1024, 768, 8};
         },
         "Application requires 16-bit or higher display mode to run in a window."},
    };
    for (const auto& c : cases) {
        TDisplayHardware machine = DefaultDisplayHardware();
        c.spoil(machine.Adapters[0]);
        InstalledHardware installed(machine);
        auto framework = MakeFramework();
        EXPECT_EQ(ErrorOf<Base::EDirect3DError>([&] { framework->SetWindowed(-1, -1, Client); }),
                  c.message)
            << c.why;
        EXPECT_EQ(framework->BackBuffer(), nullptr);
    }
}

// Each case makes device or surface creation fail once and checks three things: the error raised,
// if any; the single error box, if any; and whether the framework ended up on the software device.
// The flag sets 0x0B and 0x03 differ, as the case names show, in whether a switch to the software
// device is allowed.
TEST(D3DFramework, FallsBackToTheSoftwareDeviceWhereAllowed) {
    const std::string deviceFailed = "CreateDevice failed (DDERR_GENERIC).";
    const std::string couldNot = "\n\nCould not create 3D device. The 3D hardware may not support "
                                 "rendering in the current display mode.";
    const std::string noMemory = "CreateSurface failed (DDERR_OUTOFVIDEOMEMORY).";
    TD3DDeviceHardware failing = HardwareDevice();
    failing.CreateResult = E_FAIL;
    TD3DDeviceHardware software32 = SoftwareDevice();
    software32.Desc.dwDeviceRenderBitDepth = DDBD_32;
    // Video memory runs out once, for the first 3D surface asked for.
    const auto outOfMemoryOnce = [](TDisplayHardware machine) {
        auto failed = std::make_shared<bool>(false);
        machine.Adapters[0].SurfaceFault = [failed](const DDSURFACEDESC2& desc) {
            // Only the first surface with DDSCAPS_3DDEVICE fails; other surfaces, and any later 3D
            // surface, succeed.
            if (*failed || !(desc.ddsCaps.dwCaps & DDSCAPS_3DDEVICE))
                return DD_OK;
            *failed = true;
            return DDERR_OUTOFVIDEOMEMORY;
        };
        return machine;
    };
    const struct {
        const char* why;
        TDisplayHardware machine;
        uint32_t flags;
        bool windowed;
        std::string box;   // empty: none shown
        std::string error; // empty: the switch succeeds on the software device
    } cases[] = {
        {"device fails in a window", MachineWith({failing, SoftwareDevice()}), 0x0B, true,
         deviceFailed + couldNot + " Switching to software rasterizer.", ""},
        {"device fails in a window, no fallback allowed", MachineWith({failing, SoftwareDevice()}),
         0x03, true, "",
         deviceFailed + couldNot +
             " Change display mode of your desktop or select software rasterizer."},
        {"device fails in a window, no software device", MachineWith({failing}), 0x0B, true, "",
         deviceFailed + couldNot +
             " Change display mode of your desktop or select software rasterizer."},
        {"device fails in full screen", MachineWith({failing, SoftwareDevice()}), 0x0B, false, "",
         deviceFailed},
        {"out of video memory in full screen",
         outOfMemoryOnce(MachineWith({HardwareDevice(), SoftwareDevice()})), 0x0B, false,
         noMemory + "\n\nNot enough video memory for hardware device. Switching to software "
                    "rasterizer.",
         ""},
        {"out of video memory, the software device lacks the mode",
         outOfMemoryOnce(MachineWith({HardwareDevice(), software32})), 0x0B, false, "",
         noMemory + "\n\nNot enough video memory for hardware device."},
        {"out of video memory in a window",
         outOfMemoryOnce(MachineWith({HardwareDevice(), SoftwareDevice()})), 0x0B, true,
         noMemory + "\n\nNot enough video memory for hardware device. Switching to software "
                    "rasterizer.",
         ""},
        {"out of video memory without fallback",
         outOfMemoryOnce(MachineWith({HardwareDevice(), SoftwareDevice()})), 0x03, false, "",
         noMemory + "\n\nNot enough video memory for hardware device."},
        {"out of video memory on the software device itself",
         outOfMemoryOnce(MachineWith({SoftwareDevice()})), 0x0B, false, "", noMemory},
    };
    for (const auto& c : cases) {
        InstalledHardware installed(c.machine);
        TMessageBoxRecorder boxes;
        TScopedMessageBoxHandler recording(boxes);
        // Every mode is offered, so a software device limited to 32 bits exists.
        auto framework = MakeFramework(c.flags, 16, AcceptAll);
        ASSERT_EQ(framework->Adapters()[0].Devices.size(), c.machine.Adapters[0].Devices.size());
        const std::string error = ErrorOf<Base::EDirectXError>([&] {
            if (c.windowed)
                framework->SetWindowed(-1, -1, Client);
            else
                framework->SetFullScreen(-1, -1, -1);
        });
        // A successful fallback reports the reason in a box and raises nothing; a failed one
        // raises the combined message and shows no box.
        EXPECT_EQ(error, c.error.empty() ? "no error" : c.error) << c.why;
        const auto shown = boxes.Calls();
        if (c.box.empty()) {
            EXPECT_TRUE(shown.empty()) << c.why;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.why;
            EXPECT_EQ(shown[0].Text, c.box) << c.why;
            EXPECT_EQ(shown[0].Caption, "Varnholt");
            EXPECT_EQ(shown[0].Type, MB_ICONERROR);
        }
        // On success the device in use must be the adapter's chosen software device; on failure
        // both the device and the back buffer are released.
        if (c.error.empty()) {
            ASSERT_NE(framework->Device(), nullptr) << c.why;
            EXPECT_EQ(framework->DeviceInUse(), framework->Adapters()[0].SoftwareDevice);
        } else {
            EXPECT_EQ(framework->Device(), nullptr) << c.why;
            EXPECT_EQ(framework->BackBuffer(), nullptr) << c.why;
        }
    }
}

// Texture sizes follow the device caps. With POW2 and SQUAREONLY, 100 x 20 rounds up to 128 x 32
// and is then squared to the larger side, 128 x 128. A maximum of 64 clamps that to 64 x 64.
// Without caps the size is kept, and a minimum of 32 raises a width of 16 to 32.
TEST(D3DFramework, TexturesAreSizedAsTheDeviceRequires) {
    const struct {
        uint32_t caps, maxSide, minSide;
        int32_t width, height;
        uint32_t expectedWidth, expectedHeight;
    } cases[] = {
        {D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY, 0, 1, 100, 20, 128, 128},
        {D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY, 64, 1, 100, 20, 64, 64},
        {D3DPTEXTURECAPS_POW2, 2048, 1, 100, 20, 128, 32},
        {0, 2048, 1, 100, 20, 100, 20},
        {0, 0, 1, 300, 200, 256, 200}, // a reported maximum of 0 means 256
        {0, 2048, 32, 16, 40, 32, 40},
    };
    for (const auto& c : cases) {
        TD3DDeviceHardware device = HardwareDevice();
        device.Desc.dpcTriCaps.dwTextureCaps = c.caps;
        device.Desc.dwMaxTextureWidth = device.Desc.dwMaxTextureHeight = c.maxSide;
        device.Desc.dwMinTextureWidth = device.Desc.dwMinTextureHeight = c.minSide;
        InstalledHardware installed(MachineWith({device}));
        auto framework = MakeFramework();
        framework->SetFullScreen(-1, -1, -1);
        auto texture = framework->CreateTexture(c.width, c.height, 0, nullptr);
        EXPECT_EQ(uint32_t(texture->Width()), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(uint32_t(texture->Height()), c.expectedHeight) << c.width << "x" << c.height;
    }
}

// In a 16-bit mode the texture needs a 16-bit format with alpha; in a 32-bit mode ARGB8888 is
// preferred, but ARGB4444 is still taken when it is the only format offered.
TEST(D3DFramework, TextureFormatFollowsTheDisplayDepth) {
    const DDPIXELFORMAT argb32 = PixelFormatOf(TPixelLayout::ARGB8888);
    const DDPIXELFORMAT argb16 = PixelFormatOf(TPixelLayout::ARGB4444);
    const DDPIXELFORMAT rgb16 = PixelFormatOf(TPixelLayout::RGB565);
    const struct {
        std::vector<DDPIXELFORMAT> formats;
        int32_t mode; // 1: 800x600x16, 4: 800x600x32
        TPixelLayout expected;
    } cases[] = {
        {{argb32, argb16}, 1, TPixelLayout::ARGB4444},
        {{argb32, argb16}, 4, TPixelLayout::ARGB8888},
        {{rgb16, argb32}, 1, TPixelLayout::Unsupported}, // no 16-bit format with alpha
        {{argb16}, 4, TPixelLayout::ARGB4444},
    };
    for (const auto& c : cases) {
        TD3DDeviceHardware device = HardwareDevice();
        device.TextureFormats = c.formats;
        InstalledHardware installed(MachineWith({device}));
        auto framework = MakeFramework(0x03, 16, AcceptAll);
        framework->SetFullScreen(-1, -1, c.mode);
        if (c.expected == TPixelLayout::Unsupported) {
            EXPECT_EQ(
                ErrorOf<Base::EDirect3DError>([&] { framework->CreateTexture(8, 8, 0, nullptr); }),
                "Proper texture format not found.");
            continue;
        }
        auto texture = framework->CreateTexture(8, 8, 0, nullptr);
        EXPECT_EQ(texture->Layout(), c.expected);
        // The texture surface is expected to carry DDSCAPS_TEXTURE alone.
        EXPECT_EQ(texture->Caps(), DDSCAPS_TEXTURE);
    }
}

// Of three SetTexture calls only the first reaches the device: the repeat on stage 0 is absorbed
// by the cache, and stage 8 lies past the eight cached stages 0 to 7.
TEST(D3DFramework, TextureCacheSpareTheDeviceRepeatedSettings) {
    auto framework = MakeFramework();
    framework->SetFullScreen(-1, -1, -1);
    auto texture = framework->CreateTexture(8, 8, 0, nullptr);
    IDirect3DDevice7* device = framework->Device();
    const uint32_t before = device->Statistics().SetTextureCalls;
    framework->SetTexture(texture.Get(), 0);
    framework->SetTexture(texture.Get(), 0);
    framework->SetTexture(texture.Get(), 8);
    EXPECT_EQ(device->Statistics().SetTextureCalls, before + 1);
    EXPECT_EQ(framework->CachedTexture(0), texture.Get());
    // A new device starts with empty stages, and so does the cache.
    framework->SetTexture(texture.Get(), 3);
    // The mode switch builds a new device, so the texture set on stage 3 must not survive in the
    // cache.
    framework->SetFullScreenMode(0);
    for (uint32_t stage = 0; stage < 8; ++stage)
        EXPECT_EQ(framework->CachedTexture(stage), nullptr);
}

TEST(D3DFramework, BackBufferLockAndDeviceContextAreTakenOnce) {
    auto framework = MakeFramework();
    // Before any surface exists the lock is refused rather than raising an error.
    EXPECT_FALSE(framework->LockBackBuffer()); // no surfaces yet
    framework->SetFullScreen(-1, -1, -1);
    ASSERT_TRUE(framework->LockBackBuffer());
    void* const pixels = framework->BackBufferDesc().lpSurface;
    EXPECT_NE(pixels, nullptr);
    // An 800-pixel row at two bytes per pixel needs a pitch of at least 1600 bytes.
    EXPECT_GE(framework->BackBufferDesc().lPitch, 1600);
    // A second lock while already locked succeeds and hands out the same memory.
    EXPECT_TRUE(framework->LockBackBuffer());
    EXPECT_EQ(framework->BackBufferDesc().lpSurface, pixels);
    EXPECT_FALSE(framework->GetBackBufferDC()); // the lock holds the surface
    framework->UnlockBackBuffer();
    EXPECT_FALSE(framework->BackBufferLocked());
    // A second unlock is harmless, and only after it is the device context available again.
    framework->UnlockBackBuffer();
    ASSERT_TRUE(framework->GetBackBufferDC());
    EXPECT_EQ(framework->BackBufferDC()->Width, 800);
    framework->ReleaseBackBufferDC();
    EXPECT_FALSE(framework->BackBufferDCHeld());

    // A switch while the lock is held lets go of it with the surface.
    ASSERT_TRUE(framework->LockBackBuffer());
    framework->SetFullScreenMode(0);
    EXPECT_FALSE(framework->BackBufferLocked());
    ASSERT_TRUE(framework->LockBackBuffer());
    EXPECT_EQ(framework->BackBufferDesc().dwWidth, 640u);
    framework->UnlockBackBuffer();
}

// TestCooperativeLevel is expected to give 0 when all is well, 1 while the display is taken, and 2
// with nothing created or after DDERR_WRONGMODE.
TEST(D3DFramework, LostDisplayIsReportedAndRestored) {
    auto framework = MakeFramework();
    EXPECT_EQ(framework->TestCooperativeLevel(), 2); // nothing created yet
    framework->SetWindowed(-1, -1, Client);
    EXPECT_EQ(framework->TestCooperativeLevel(), 0);
    EXPECT_FALSE(framework->IsSurfaceLost());
    framework->DirectDraw()->SimulateDisplayTaken();
    EXPECT_EQ(framework->TestCooperativeLevel(), 1);
    EXPECT_TRUE(framework->IsSurfaceLost());
    // Restoring fails while the display is still taken and succeeds once it has been returned.
    EXPECT_FALSE(framework->RestoreAllSurfaces());
    framework->DirectDraw()->SimulateDisplayTaken(DDERR_WRONGMODE);
    EXPECT_EQ(framework->TestCooperativeLevel(), 2);
    framework->DirectDraw()->SimulateDisplayReturned();
    EXPECT_TRUE(framework->RestoreAllSurfaces());
    EXPECT_FALSE(framework->IsSurfaceLost());
}

TEST(D3DFramework, SmallServices) {
    auto framework = MakeFramework();
    framework->SetFullScreen(-1, -1, -1);
    framework->SetAmbientLight(1.0f, 0.5f, 0.0f);
    uint32_t ambient = 0;
    framework->Device()->GetRenderState(D3DRENDERSTATE_AMBIENT, &ambient);
    // Each channel is scaled by 255 and truncated: 0.5 gives 127.5, stored as 0x7F, and with alpha
    // at 0xFF the result is 0xFFFF7F00.
    EXPECT_EQ(ambient, 0xFFFF7F00u);
    // A viewport one pixel wider than the 800-wide mode is refused.
    EXPECT_EQ(ErrorOf<Base::EDirect3DError>([&] { framework->SetViewport(0, 0, 801, 600); }),
              "SetViewport failed (DDERR_INVALIDPARAMS).");
    EXPECT_EQ(ErrorOf<Base::EDirectDrawError>([&] { framework->CreateOffscreenSurface(0, 10, 0); }),
              "CreateSurface failed (DDERR_INVALIDPARAMS).");
    auto surface = framework->CreateOffscreenSurface(3, 2, 0);
    EXPECT_EQ(surface->Layout(), TPixelLayout::RGB565);
    // 0xF800 is the five-bit red mask of RGB565.
    EXPECT_EQ(CountBits(0xF800), 5);
    EXPECT_EQ(CountBits(0), 0);
    DDSURFACEDESC2 desc;
    InitSurfaceDesc(desc, DDSD_CAPS, DDSCAPS_TEXTURE);
    // 124 and 32 are the sizes of DDSURFACEDESC2 and DDPIXELFORMAT, which InitSurfaceDesc fills
    // into the size fields.
    EXPECT_EQ(desc.dwSize, 124u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwSize, 32u);
    EXPECT_EQ(desc.ddsCaps.dwCaps, DDSCAPS_TEXTURE);
    desc.ddpfPixelFormat = PixelFormatOf(TPixelLayout::RGB555);
    EXPECT_FALSE(IsRGB565(desc));
    EXPECT_EQ(framework->Title(), "Varnholt");

    TDisplayHardware machine = DefaultDisplayHardware();
    machine.Adapters[0].Rgb555 = true;
    InstalledHardware installed(machine);
    auto rgb555 = MakeFramework();
    rgb555->SetFullScreen(-1, -1, -1);
    EXPECT_FALSE(IsRGB565(rgb555->CurrentMode()));
    EXPECT_EQ(rgb555->BackBuffer()->Layout(), TPixelLayout::RGB555);
    const std::string longTitle(300, 'x');
    // A title longer than 255 characters is cut to 255; the framework is built here with no window
    // and no mode filter.
    EXPECT_EQ(TD3DFramework(nullptr, longTitle, 0x01, 800, 600, 16, nullptr).Title().size(), 255u);
}

// Tools and tests that forget to reset the framework must still end, and cleanly.
TEST(D3DFramework, ProgramEndsWithTheFrameworkAlive) {
    // Runs a separate program that reaches full screen and then ends with its framework still
    // alive. It must report "full screen" within 60 s and then exit with code 0 within 30 s.
    TChildProcess program(VRN_FRAMEWORK_LEFT_ALIVE, {});
    std::string line;
    ASSERT_TRUE(program.ReadLine(line, 60000));
    EXPECT_EQ(line, "full screen");
    EXPECT_EQ(program.WaitForExit(30000), std::optional<int>(0));
}
