/*
 * Drives the recording device through its drawing interface and compares what it logged: text
 * lines, decoded draws and refusals. The fixture supplies the backend, the window, the creation
 * parameters and the device. Many tests take Mark() before the calls they care about and pass it
 * to Lines or Draws, which skips what came earlier. Other checks cover state read-back, the
 * lost-device sequence, object lifetime and real pixel contents. Injected failures are given as a
 * count and are used up by the next attempts.
 */
#include <cstring>
#include <numbers>

#include "platform/gfx/names.h"
#include "platform/math/matrix.h"
#include "tests/platform/gfx/record_fixture.h"

namespace plat::gfx {
namespace {

using testing::RecordDeviceTest;

// Laid out as XyzRhw|Diffuse|Tex1 expects: 16 bytes of position, 4 of colour, 8 of texture
// coordinates. The draw reads raw memory by those offsets, so the member order must not change.
struct ScreenVertex {
    float x, y, z, rhw;
    Color color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

TEST_F(RecordDeviceTest, CreationTakesTheWindowSizeAndLogsEachAttempt) {
    EXPECT_EQ(params_.backBufferWidth, 640u);
    EXPECT_EQ(params_.backBufferHeight, 480u);
    EXPECT_EQ(device_->GetViewport(), (Viewport{0, 0, 640, 480, 0, 1}));

    // The injected failure is used up by the next attempt, so the software attempt after it
    // succeeds, as in a fallback from hardware to software.
    backend_->FailNextDeviceCreations(1);
    PresentParams again = params_;
    // Zero asks for the window's size, which is why the log line of the software attempt reads
    // 640x480.
    again.backBufferWidth = again.backBufferHeight = 0;
    EXPECT_FALSE(backend_->CreateDevice(
        0, create_flags::HardwareVertexProcessing | create_flags::Multithreaded, again));
    EXPECT_TRUE(backend_->CreateDevice(
        0, create_flags::SoftwareVertexProcessing | create_flags::Multithreaded, again));

    // Default parameters name no window, so creation is refused and the log gives the reason.
    PresentParams windowless;
    EXPECT_FALSE(backend_->CreateDevice(0, 0, windowless));

    // The first line comes from the fixture's own device. Flags are written as words, with 0 shown
    // as hardware, and a failed attempt still leaves a line.
    EXPECT_EQ(
        backend_->CreationLog(),
        (std::vector<std::string>{"hardware 640x480 ok", "hardware multithreaded failed (injected)",
                                  "software multithreaded 640x480 ok",
                                  "hardware failed: no usable window or depth format"}));
}

TEST_F(RecordDeviceTest, StartsWithTheDefaultStates) {
    IDevice& d = *device_;
    EXPECT_EQ(d.GetRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::CullMode), static_cast<uint32_t>(Cull::CCW));
    EXPECT_EQ(d.GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::AlphaBlendEnable), 0u);
    // Stage 0 starts out modulating while stage 1 starts disabled, so a second texture needs its
    // ColorOp set before it can show.
    EXPECT_EQ(d.GetTextureStageState(0, StageState::ColorOp),
              static_cast<uint32_t>(TextureOp::Modulate));
    EXPECT_EQ(d.GetTextureStageState(1, StageState::ColorOp),
              static_cast<uint32_t>(TextureOp::Disable));
    EXPECT_EQ(d.GetTextureStageState(2, StageState::TexCoordIndex), 2u);
    EXPECT_EQ(d.GetSamplerState(0, SamplerState::MagFilter), static_cast<uint32_t>(Filter::Point));
    EXPECT_EQ(d.GetSamplerState(3, SamplerState::MaxAnisotropy), 1u);
    EXPECT_EQ(d.GetRenderStateF(RenderState::FogEnd), 1.0f);
    EXPECT_TRUE(d.GetRenderTarget(0) == d.GetBackBuffer(0, 0));
}

TEST_F(RecordDeviceTest, EachStateChangeIsOneNamedLine) {
    IDevice& d = *device_;
    // The value's spelling depends on the state: names for enumerations, true or false for
    // switches, eight hex digits for colours, plain decimals for numbers.
    d.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    d.SetRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
    d.SetRenderState(RenderState::AlphaRef, 8u);
    d.SetRenderState(RenderState::FogColor, 0xFF528BADu);
    d.SetRenderState(RenderState::ZWriteEnable, false);
    d.SetRenderState(RenderState::FillMode, Fill::Wireframe);
    d.SetRenderStateF(RenderState::FogStart, 0.25f);
    d.SetTextureStageState(1, StageState::ColorArg1, tex_arg::TFactor | tex_arg::Complement);
    // A generation flag and a texture set number share this value, and the log splits them again
    // as CameraSpacePosition|1.
    d.SetTextureStageState(0, StageState::TexCoordIndex, tex_coord::CameraSpacePosition | 1);
    d.SetTextureStageState(0, StageState::TextureTransformFlags,
                           texture_transform::Count4 | texture_transform::Projected);
    d.SetTextureStageStateF(0, StageState::BumpEnvMat00, 0.002f);
    d.SetSamplerState(2, SamplerState::MipFilter, Filter::Anisotropic);
    d.SetSamplerStateF(0, SamplerState::MipMapLodBias, -1.0f);
    d.SetSamplerState(0, SamplerState::AddressU, Address::Mirror);
    d.SetScissorRect({1, 2, 3, 4});
    d.SetClipPlane(0, {0, 1, 0, 0.25f});
    d.SetFVF(fvf::XyzRhw | fvf::Diffuse | fvf::Tex1);
    d.SetTransform(TransformType::World, math::MatrixIdentity());
    // Matrices keep the translation in the last row, so this line ends in 1,2,3,1, while the
    // identity above is shortened to one word.
    d.SetTransform(TransformType::View, math::MatrixTranslation(1, 2, 3));

    EXPECT_EQ(device_->Lines(), (std::vector<std::string>{
                                    "rs SrcBlend=SrcAlpha",
                                    "rs AlphaFunc=GreaterEqual",
                                    "rs AlphaRef=8",
                                    "rs FogColor=FF528BAD",
                                    "rs ZWriteEnable=false",
                                    "rs FillMode=Wireframe",
                                    "rs FogStart=0.25",
                                    "tss1 ColorArg1=TFactor|Complement",
                                    "tss0 TexCoordIndex=CameraSpacePosition|1",
                                    "tss0 TextureTransformFlags=Count4|Projected",
                                    "tss0 BumpEnvMat00=0.002",
                                    "samp2 MipFilter=Anisotropic",
                                    "samp0 MipMapLodBias=-1",
                                    "samp0 AddressU=Mirror",
                                    "scissor (1,2,3,4)",
                                    "clipplane 0 (0,1,0,0.25)",
                                    "fvf XyzRhw|Diffuse|Tex1",
                                    "transform World identity",
                                    "transform View [1,0,0,0|0,1,0,0|0,0,1,0|1,2,3,1]",
                                }));
    EXPECT_EQ(d.GetSamplerState(2, SamplerState::MipFilter),
              static_cast<uint32_t>(Filter::Anisotropic));
    EXPECT_EQ(d.GetClipPlane(0), (math::Plane{0, 1, 0, 0.25f}));
}

TEST_F(RecordDeviceTest, LightsAndMaterialReadBack) {
    Light light;
    light.type = LightType::Directional;
    light.diffuse = {1, 1, 1, 0};
    light.direction = {-1, -1, -1};
    Light out;
    EXPECT_EQ(device_->GetLight(0, out), Result::InvalidCall);  // never set
    device_->SetLight(0, light);
    device_->LightEnable(0, true);
    Material m;
    m.diffuse = m.ambient = {1, 1, 1, 1};
    device_->SetMaterial(m);

    ASSERT_EQ(device_->GetLight(0, out), Result::Ok);
    EXPECT_EQ(out, light);
    EXPECT_TRUE(device_->GetLightEnable(0));
    EXPECT_EQ(device_->GetMaterial(), m);
    // No mark is passed, so this is the whole recording. The refused GetLight and the other reads
    // leave no line in it, and a directional light is written without a position or range.
    EXPECT_EQ(device_->Lines(),
              (std::vector<std::string>{
                  "light 0 Directional diffuse=(1,1,1,0) specular=(0,0,0,0) ambient=(0,0,0,0) "
                  "dir=(-1,-1,-1)",
                  "lightenable 0 true",
                  "material diffuse=(1,1,1,1) ambient=(1,1,1,1) specular=(0,0,0,0) "
                  "emissive=(0,0,0,0) power=0"}));
}

TEST_F(RecordDeviceTest, UserMemoryDrawKeepsItsVerticesAndTextures) {
    auto texture = device_->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed);
    ASSERT_TRUE(texture);
    // Half a pixel is taken off each corner because Direct3D 9 puts pixel centres on whole
    // coordinates; -0.5 to 639.5 then covers 640 columns exactly.
    const ScreenVertex quad[4] = {{-0.5f, -0.5f, 1, 1, 0xFF000000, 0, 0},
                                  {639.5f, -0.5f, 1, 1, 0xFF000000, 1, 0},
                                  {639.5f, 479.5f, 1, 1, 0xFF000000, 1, 1},
                                  {-0.5f, 479.5f, 1, 1, 0xFF000000, 0, 1}};
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    const size_t mark = device_->Mark();
    device_->SetTexture(0, texture.Get());
    device_->SetFVF(fvf::XyzRhw | fvf::Diffuse | fvf::Tex1);
    // The count is in triangles: a fan of 2 uses 2 + 2 = 4 vertices.
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex)),
              Result::Ok);

    const auto draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, 4u);
    EXPECT_EQ(draws[0].textures[0], texture->Id());
    EXPECT_EQ(draws[0].Position(2).x, 639.5f);
    EXPECT_EQ(draws[0].Diffuse(3), 0xFF000000u);
    EXPECT_EQ(draws[0].TexCoord(1).x, 1.0f);
    EXPECT_EQ(device_->Lines(EventKind::Draw, mark).at(0),
              "draw TriangleFan 2 XyzRhw|Diffuse|Tex1 t0=" + Label(texture.Get()) +
                  " [(-0.5,-0.5,1,1) FF000000 (0,0); (639.5,-0.5,1,1) FF000000 (1,0); "
                  "(639.5,479.5,1,1) FF000000 (1,1); (-0.5,479.5,1,1) FF000000 (0,1)]");
}

TEST_F(RecordDeviceTest, RefusesDrawsARealDeviceWouldRefuse) {
    struct Vtx {
        float x, y, z;
        Color c;
    };
    const Vtx tri[3] = {};
    auto vb = device_->CreateVertexBuffer(3 * sizeof(Vtx), usage::WriteOnly,
                                          fvf::Xyz | fvf::Diffuse, Pool::Managed);
    auto ib = device_->CreateIndexBuffer(6 * 2, 0, Format::Index16, Pool::Managed);
    ASSERT_TRUE(vb && ib);
    uint16_t* idx = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), Result::Ok);
    // The first triangle stays inside the three vertices; the second ends in index 7, which lies
    // past them.
    const uint16_t values[6] = {0, 1, 2, 0, 2, 7};
    std::memcpy(idx, values, sizeof values);
    ib->Unlock();

    struct Case {
        const char* name;
        std::function<Result(IDevice&)> draw;
        const char* reason;
    } cases[] = {
        {"outside a scene",
         [&](IDevice& d) {
             // The loop opens a scene before each case, so this one closes it first.
             d.EndScene();
             return d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof(Vtx));
         },
         "outside a scene"},
        {"no vertex format",
         [&](IDevice& d) {
             d.SetFVF(0);
             return d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof(Vtx));
         },
         "no usable vertex format"},
        {"stride below the format",
         [&](IDevice& d) { return d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, 12); },
         "stride 12"},
        {"past the end of the buffer",
         [&](IDevice& d) {
             d.SetStreamSource(0, vb.Get(), 0, sizeof(Vtx));
             // Starting at vertex 1, the triangle reads vertices 1 to 3, bytes 16 to 64, but the
             // buffer ends at 3 x 16 = 48.
             return d.DrawPrimitive(PrimitiveType::TriangleList, 1, 1);
         },
         "reads 16..64"},
        {"index outside the declared range",
         [&](IDevice& d) {
             d.SetStreamSource(0, vb.Get(), 0, sizeof(Vtx));
             d.SetIndices(ib.Get());
             // After the type come base vertex 0, lowest index 0, 3 vertices, first index 0 and 2
             // triangles, so all six indices are read and 7 breaks the declared range.
             return d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 3, 0, 2);
         },
         "index 7 outside 0+3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Scene and format are set anew each time, because a case may have ended the scene or
        // cleared the format.
        device_->BeginScene();
        device_->SetFVF(fvf::Xyz | fvf::Diffuse);
        const size_t mark = device_->Mark();
        EXPECT_EQ(k.draw(*device_), Result::InvalidCall);
        const auto refused = device_->Lines(EventKind::Refused, mark);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].find(k.reason), std::string::npos) << refused[0];
        EXPECT_TRUE(device_->Draws(mark).empty());
        device_->EndScene();
    }

    // Without recording the indices are still checked.
    device_->SetRecording(false);
    device_->BeginScene();
    device_->SetFVF(fvf::Xyz | fvf::Diffuse);
    device_->SetStreamSource(0, vb.Get(), 0, sizeof(Vtx));
    device_->SetIndices(ib.Get());
    EXPECT_EQ(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 3, 0, 2),
              Result::InvalidCall);
    // One triangle reads just 0, 1, 2 and passes; the failure above came from the second triangle.
    EXPECT_EQ(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 3, 0, 1),
              Result::Ok);
    // Starting at index 3 the triangle is 0, 2, 7 with a declared range of 1 to 2, so the lower
    // bound is checked as well.
    EXPECT_EQ(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 1, 2, 3, 1),
              Result::InvalidCall)
        << "index 0 lies below the first vertex 1";
    device_->EndScene();
    device_->SetRecording(true);
}

TEST_F(RecordDeviceTest, BufferDrawsReadTheAddressedVertices) {
    struct Vtx {
        float x, y, z;
    };
    auto vb = device_->CreateVertexBuffer(8 * sizeof(Vtx), 0, fvf::Xyz, Pool::Default);
    auto ib = device_->CreateIndexBuffer(3 * 4, 0, Format::Index32, Pool::Default);
    Vtx* v = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), lock::Discard), Result::Ok);
    // x holds the vertex number, so the positions in the record tell which vertices were read.
    for (int i = 0; i < 8; ++i) {
        v[i] = {static_cast<float>(i), 0, 0};
    }
    vb->Unlock();
    uint32_t* idx = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), Result::Ok);
    idx[0] = 2;
    idx[1] = 3;
    idx[2] = 4;
    ib->Unlock();

    device_->BeginScene();
    device_->SetFVF(fvf::Xyz);
    device_->SetStreamSource(0, vb.Get(), 0, sizeof(Vtx));
    device_->SetIndices(ib.Get());
    const size_t mark = device_->Mark();
    // Two joined lines from vertex 5 need three vertices, 5 to 7.
    ASSERT_EQ(device_->DrawPrimitive(PrimitiveType::LineStrip, 5, 2), Result::Ok);
    // Base vertex 3 moves indices 2..4 to vertices 5..7.
    ASSERT_EQ(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 3, 2, 3, 0, 1),
              Result::Ok);
    const auto draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].vertexCount, 3u);
    EXPECT_EQ(draws[0].Position(0).x, 5.0f);
    // Recorded indices count from the first addressed vertex, so 2, 3, 4 become 0, 1, 2.
    // Position(0) is then vertex 3 + 2 = 5 of the buffer.
    EXPECT_EQ(draws[1].indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(draws[1].Position(0).x, 5.0f);
    EXPECT_EQ(draws[1].Position(2).x, 7.0f);
}

TEST_F(RecordDeviceTest, LostDeviceProtocol) {
    // The four objects differ in how they stand in the way of a reset: the default-pool target has
    // to be released, effect and font have to be told, and the managed texture may stay.
    auto target =
        device_->CreateTexture(64, 64, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    auto effect = device_->CreateEffect(std::vector<uint8_t>{1, 2, 3}, nullptr);
    auto font = device_->CreateFont({13, 0, 400, 1, false, 1, "arial"});
    auto managed = device_->CreateTexture(8, 8, 0, 0, Format::A8R8G8B8, Pool::Managed);
    ASSERT_TRUE(target && effect && font && managed);
    device_->SetTexture(0, target.Get());

    EXPECT_EQ(device_->Present(), Result::Ok);
    // A loss has two stages: at first a reset fails with DeviceLost, and after AllowReset the
    // device reports DeviceNotReset and can be reset.
    device_->LoseDevice();
    EXPECT_EQ(device_->Present(), Result::DeviceLost);
    EXPECT_EQ(device_->TestCooperativeLevel(), Result::DeviceLost);
    PresentParams p = params_;
    EXPECT_EQ(device_->Reset(p), Result::DeviceLost);  // not resettable yet
    device_->AllowReset();
    EXPECT_EQ(device_->TestCooperativeLevel(), Result::DeviceNotReset);

    // Every default-pool object and every effect or font not told of the loss blocks a reset.
    size_t mark = device_->Mark();
    EXPECT_EQ(device_->Reset(p), Result::InvalidCall);
    EXPECT_EQ(device_->Lines(EventKind::Refused, mark),
              (std::vector<std::string>{"reset refused: still alive: " + Label(target.Get()) + " " +
                                        Label(effect.Get()) + "(not lost) " + Label(font.Get()) +
                                        "(not lost)"}));

    // The texture is still bound to stage 0 from above. Dropping the test's own reference is
    // enough, so a binding alone does not block the reset.
    target.Reset();
    effect->OnLostDevice();
    font->OnLostDevice();
    // A reset that fails for another reason leaves the device waiting, so the caller can try
    // again.
    device_->FailNextResets(1);
    EXPECT_EQ(device_->Reset(p), Result::Fail);
    EXPECT_EQ(device_->TestCooperativeLevel(), Result::DeviceNotReset);

    // Changed so that the check after the reset can tell that states went back to their defaults.
    device_->SetRenderState(RenderState::CullMode, Cull::None);
    window_.Resize(800, 600);
    // Zero takes the new window size, and the chosen size is written back into p.
    p.backBufferWidth = p.backBufferHeight = 0;
    ASSERT_EQ(device_->Reset(p), Result::Ok);
    EXPECT_EQ(p.backBufferWidth, 800u);
    EXPECT_EQ(device_->TestCooperativeLevel(), Result::Ok);
    EXPECT_EQ(device_->GetRenderState(RenderState::CullMode), static_cast<uint32_t>(Cull::CCW));
    EXPECT_EQ(device_->GetViewport().width, 800u);
    EXPECT_FALSE(device_->GetTexture(0));
    EXPECT_EQ(device_->Present(), Result::Ok);
}

TEST_F(RecordDeviceTest, HoldingTheBackBufferBlocksAReset) {
    // An outside reference to the back buffer blocks a reset just as a live default-pool object
    // does; releasing it is all that is needed.
    auto back = device_->GetBackBuffer(0, 0);
    PresentParams p = params_;
    EXPECT_EQ(device_->Reset(p), Result::InvalidCall);
    back.Reset();
    EXPECT_EQ(device_->Reset(p), Result::Ok);
}

TEST_F(RecordDeviceTest, TexturesHaveMipChainsAndLevelSurfacesKeepThemAlive) {
    auto t = device_->CreateTexture(256, 64, 0, 0, Format::DXT5, Pool::Managed);
    ASSERT_TRUE(t);
    // Zero levels asks for the full chain. 256 halves to 1 in eight steps, giving nine levels, and
    // the height stays at 1 once it gets there.
    EXPECT_EQ(t->LevelCount(), 9u);
    SurfaceDesc d;
    ASSERT_EQ(t->GetLevelDesc(8, d), Result::Ok);
    EXPECT_EQ(d.width, 1u);
    EXPECT_EQ(d.height, 1u);
    LockedRect lr;
    ASSERT_EQ(t->LockRect(0, lr, nullptr, 0), Result::Ok);
    EXPECT_EQ(lr.pitch, 64 * 16);  // 64 blocks of 16 bytes per row of blocks
    t->UnlockRect(0);

    auto level = t->GetSurfaceLevel(2);
    // Taken while t still points to the texture; the release line is looked up by this name later.
    const std::string label = Label(t.Get());
    t.Reset();
    // The level surface holds on to its texture, which goes away when that surface is released.
    EXPECT_EQ(device_->LiveCount(ResourceType::Texture), 1u);
    level.Reset();
    EXPECT_EQ(device_->LiveCount(ResourceType::Texture), 0u);
    EXPECT_TRUE(HasLine("release " + label));

    // Refused for a zero width, for four levels where 4 x 4 has three (4, 2, 1), and for a render
    // target outside the default pool.
    EXPECT_FALSE(device_->CreateTexture(0, 4, 1, 0, Format::A8R8G8B8, Pool::Managed));
    EXPECT_FALSE(device_->CreateTexture(4, 4, 4, 0, Format::A8R8G8B8, Pool::Managed));
    EXPECT_FALSE(
        device_->CreateTexture(4, 4, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Managed));
}

TEST_F(RecordDeviceTest, LocksRespectWhatCanBeLocked) {
    auto rt = device_->CreateTexture(8, 8, 1, usage::RenderTarget, Format::X8R8G8B8, Pool::Default);
    LockedRect lr;
    EXPECT_EQ(rt->LockRect(0, lr, nullptr, 0), Result::InvalidCall);

    // Vertex and index buffers lock by range alike.
    auto lockRanges = [](auto buffer) {
        ASSERT_TRUE(buffer);
        SCOPED_TRACE(Label(buffer.Get()));
        void* data = nullptr;
        // 96 + 8 = 104 runs past the 100 bytes, while 96 + 4 ends exactly on them. The refused
        // lock must not leave the buffer locked.
        EXPECT_EQ(buffer->Lock(96, 8, &data, 0), Result::InvalidCall);
        EXPECT_EQ(buffer->Lock(96, 4, &data, 0), Result::Ok);
        EXPECT_EQ(buffer->Unlock(), Result::Ok);
        EXPECT_EQ(buffer->Unlock(), Result::InvalidCall);
    };
    lockRanges(device_->CreateVertexBuffer(100, 0, 0, Pool::SystemMem));
    lockRanges(device_->CreateIndexBuffer(100, 0, Format::Index16, Pool::SystemMem));

    auto plain = device_->CreateOffscreenPlainSurface(8, 8, Format::A8R8G8B8, Pool::SystemMem);
    EXPECT_EQ(plain->LockRect(lr, nullptr, 0), Result::Ok);
    EXPECT_EQ(plain->LockRect(lr, nullptr, 0), Result::InvalidCall);  // already locked
    plain->UnlockRect();
    // Right and bottom are exclusive, so 8 would still fit and 9 is one too far. The surface is
    // unlocked first so that the rectangle is the cause of the refusal.
    const Rect outside{4, 4, 9, 8};
    EXPECT_EQ(plain->LockRect(lr, &outside, 0), Result::InvalidCall);
}

// Reads one pixel of a lockable surface with 4 bytes per pixel. It takes its own lock, so the
// surface must not be locked already.
uint32_t PixelAt(ISurface& s, int x, int y) {
    LockedRect lr;
    EXPECT_EQ(s.LockRect(lr, nullptr, lock::ReadOnly), Result::Ok);
    uint32_t value = 0;
    std::memcpy(&value, lr.bits + y * lr.pitch + x * 4, 4);
    s.UnlockRect();
    return value;
}

TEST_F(RecordDeviceTest, ClearsAndCopiesMovePixels) {
    auto rt = device_->CreateRenderTarget(4, 4, Format::A8R8G8B8, false);
    auto copy = device_->CreateOffscreenPlainSurface(4, 4, Format::A8R8G8B8, Pool::SystemMem);
    ASSERT_TRUE(rt && copy);
    ASSERT_EQ(device_->SetRenderTarget(0, rt.Get()), Result::Ok);
    // An empty list of rectangles clears the whole target, and the second clear then paints a
    // single pixel, as right and bottom are exclusive.
    device_->Clear({}, clear::Target, 0xFF0000FF, 1.0f, 0);
    const Rect corner{0, 0, 1, 1};
    device_->Clear(std::span(&corner, 1), clear::Target, 0xFFFFFFFF, 1.0f, 0);
    ASSERT_EQ(device_->GetRenderTargetData(rt.Get(), copy.Get()), Result::Ok);
    EXPECT_EQ(PixelAt(*copy, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*copy, 3, 3), 0xFF0000FFu);

    // The back buffer is lockable here, so a scaled copy can be read back.
    auto back = device_->GetBackBuffer(0, 0);
    // Each source pixel grows to 640 / 4 = 160 by 480 / 4 = 120, so the white corner ends at
    // (159,119) and (160,120) belongs to the next pixel diagonally. The values are exact even with
    // Linear asked for.
    ASSERT_EQ(device_->StretchRect(rt.Get(), nullptr, back.Get(), nullptr, Filter::Linear),
              Result::Ok);
    EXPECT_EQ(PixelAt(*back, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*back, 159, 119), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*back, 160, 120), 0xFF0000FFu);

    device_->SetDepthStencilSurface(nullptr);
    EXPECT_EQ(device_->Clear({}, clear::ZBuffer, 0, 1.0f, 0), Result::InvalidCall);
    // D16 has no stencil bits, so a clear that includes the stencil is refused as a whole while
    // depth alone works.
    auto d16 = device_->CreateDepthStencilSurface(4, 4, Format::D16, false);
    device_->SetDepthStencilSurface(d16.Get());
    EXPECT_EQ(device_->Clear({}, clear::ZBuffer | clear::Stencil, 0, 1.0f, 0), Result::InvalidCall);
    EXPECT_EQ(device_->Clear({}, clear::ZBuffer, 0, 1.0f, 0), Result::Ok);

    // Reading a target back needs a destination of the same size; 2 x 2 does not match 4 x 4.
    auto small = device_->CreateOffscreenPlainSurface(2, 2, Format::A8R8G8B8, Pool::SystemMem);
    EXPECT_EQ(device_->GetRenderTargetData(rt.Get(), small.Get()), Result::InvalidCall);
    EXPECT_EQ(device_->ColorFill(rt.Get(), nullptr, 0x11223344), Result::Ok);
    device_->SetRenderTarget(0, back.Get());
    EXPECT_EQ(device_->SetRenderTarget(0, nullptr), Result::InvalidCall);
}

TEST_F(RecordDeviceTest, ShadersNeedTheVersionTheDeviceOffers) {
    // The caps can be changed after creation, and shader creation follows them: ps_1_4 passes
    // where the limit is 1.4, and ps_2_0 does not.
    device_->MutableCaps().vertexShaderVersion = {1, 1};
    device_->MutableCaps().pixelShaderVersion = {1, 4};
    struct Case {
        const char* text;
        bool pixel;
        bool made;
        const char* error;
    } cases[] = {
        {"vs_1_1\ndp4 oPos.x, v0, c1", false, true, ""},
        {"  // comment\n\tps_1_1\ntex t0", true, true, ""},
        {"ps_1_4\nmov r0, v0", true, true, ""},
        {"ps_2_0\nmov oC0, v0", true, false, "ps_2_0 is above the device's 1.4"},
        {"vs_2_0\nmov oPos, v0", false, false, "vs_2_0 is above the device's 1.1"},
        {"mov r0, v0", true, false, "no ps_x_y version line"},
        {"ps_1_1", false, false, "no vs_x_y version line"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        std::string error;
        // The two calls return different reference types, which the casts bring to one. On success
        // the error text stays empty.
        const bool made = k.pixel ? static_cast<bool>(device_->CreatePixelShader(k.text, &error))
                                  : static_cast<bool>(device_->CreateVertexShader(k.text, &error));
        EXPECT_EQ(made, k.made);
        EXPECT_EQ(error, k.error);
    }
}

TEST_F(RecordDeviceTest, EffectsRecordParametersAndPasses) {
    // The bytes describe no real effect, yet lookups by name succeed. RenderSceneBasic is asked
    // for as a technique first, and after that it is no parameter.
    auto fx = device_->CreateEffect(std::vector<uint8_t>(100, 'x'), nullptr);
    ASSERT_TRUE(fx);
    const EffectHandle time = fx->GetParameterByName("g_fTime");
    const EffectHandle basic = fx->GetTechniqueByName("RenderSceneBasic");
    EXPECT_NE(time, 0u);
    EXPECT_EQ(fx->GetParameterByName("g_fTime"), time);
    EXPECT_EQ(fx->GetParameterByName("RenderSceneBasic"), 0u);  // a technique, not a parameter

    uint32_t passes = 0;
    EXPECT_EQ(fx->Begin(&passes, 0), Result::InvalidCall);  // no technique yet
    const size_t mark = device_->Mark();
    fx->SetTechnique(basic);
    fx->SetFloat(time, 0.5f);
    ASSERT_EQ(fx->Begin(&passes, 0), Result::Ok);
    EXPECT_EQ(passes, 1u);
    fx->BeginPass(0);
    EXPECT_EQ(fx->BeginPass(0), Result::InvalidCall);  // already in a pass
    fx->EndPass();
    fx->End();
    const std::string l = Label(fx.Get());
    EXPECT_EQ(device_->Lines(EventKind::Effect, mark),
              (std::vector<std::string>{l + " technique RenderSceneBasic", l + " set g_fTime 0.5",
                                        l + " begin passes=1", l + " pass 0", l + " endpass",
                                        l + " end"}));
}

TEST_F(RecordDeviceTest, FontsRecordTextAndLoss) {
    auto font = device_->CreateFont({12, 0, 700, 1, false, 1, "arial"});
    ASSERT_TRUE(font);
    Rect at{2, 10, 0, 0};
    // The returned text height equals the font's height of 12 for a single line.
    EXPECT_EQ(font->DrawTextA("60 FPS", at, text_format::NoClip, 0xFFFFFF00), 12);
    Rect wide{0, 0, 0, 0};
    font->DrawTextW(u"Gr\u00f6\u00dfe", wide, text_format::NoClip, 0xFF000000);
    // The literal is split because an e directly after the second hex escape would be read as one
    // more digit of it. The record shows the same text as for the UTF-16 call.
    font->DrawTextA(
        "Gr\xF6\xDF"
        "e",
        wide, text_format::NoClip, 0xFF000000);  // ANSI
    font->OnLostDevice();
    font->OnResetDevice();
    const std::string l = Label(font.Get());
    EXPECT_EQ(device_->Lines(), (std::vector<std::string>{
                                    "create " + l + " arial 12 weight 700",
                                    "text " + l + " (2,10,0,0) NoClip FFFFFF00 \"60 FPS\"",
                                    "text " + l + " (0,0,0,0) NoClip FF000000 \"Gr\u00f6\u00dfe\"",
                                    "text " + l + " (0,0,0,0) NoClip FF000000 \"Gr\u00f6\u00dfe\"",
                                    l + " lost", l + " reset"}));
}

TEST_F(RecordDeviceTest, InjectedCreationFailures) {
    device_->FailNextCreates(ResourceType::VertexBuffer, 1);
    EXPECT_FALSE(device_->CreateVertexBuffer(64, 0, 0, Pool::SystemMem));
    EXPECT_TRUE(device_->CreateVertexBuffer(64, 0, 0, Pool::SystemMem));
    EXPECT_TRUE(HasLine("create vb failed (injected)"));
}

TEST_F(RecordDeviceTest, GammaRampRoundTrip) {
    GammaRamp ramp = device_->GetGammaRamp(0);
    EXPECT_EQ(ramp.red[255], 65535);  // identity at start
    for (size_t i = 0; i < 256; ++i) {
        // Entry 255 becomes 255 x 256 = 65280, which differs from the 65535 at start, so the
        // read-back cannot be the old ramp.
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i << 8);
    }
    device_->SetGammaRamp(0, false, ramp);
    EXPECT_EQ(device_->GetGammaRamp(0), ramp);
    // The line gives the first two entries and the last.
    EXPECT_EQ(device_->Lines(), (std::vector<std::string>{"gamma 0 0,256,..,65280"}));
}

}  // namespace
}  // namespace plat::gfx
