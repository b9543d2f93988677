/*
 * Keeps the texture lists for cloak emblems and draws an emblem as up to three tinted layers over
 * a grid of nine points. The lists must be loaded first, because a set stores small ids and looks
 * its textures up in g_EmblemList. LoadTextures turns the ids into textures and makes the one
 * index buffer that the sets share. Draw then expects m_Points to be filled for the current frame,
 * and writes them to the same shared vertex buffer that effect models use.
 */
#include "model/emblem.h"

#include <cstring>
#include <string>

#include "app/render/render_device.h"
#include "corelibs/qzcommon/file_problem.h"
#include "model/cloak_list.h"
#include "scene/entity/section_reader.h"

using namespace plat::gfx;

CEmblemList g_EmblemList;

// Two triangles for each of the four cells of a 3 x 3 grid numbered row by row. The first cell has
// corners 0, 1, 4, 3 and is split along 0-4.
const uint16_t kEmblemIndices[24] = {0, 4, 3, 0, 1, 4, 1, 5, 4, 1, 2, 5,
                                     3, 7, 6, 3, 4, 7, 4, 8, 7, 4, 5, 8};

namespace {

constexpr int32_t kEmblemNameBytes = 260;

Ref<IIndexBuffer> g_EmblemIndexBuffer;

// Clears out before reading, so a failure never leaves old entries behind. An entry's place in the
// file is its index, which the stored ids depend on.
bool LoadEmblemList(const char* listPath, const char* folder,
                    std::vector<std::unique_ptr<CTexture>>& out) {
    out.clear();
    SAssetBytes file;
    if (!file.Open(listPath)) {
        return false;
    }
    int32_t count = 0;
    std::vector<std::string> names;
    if (!ReadNameList(file.Reader(), kEmblemNameBytes, count, names)) {
        qzReportFileProblem(file.Reader());
        return false;
    }
    if (count < 1) {
        return false;
    }
    for (const std::string& name : names) {
        auto texture = std::make_unique<CTexture>();
        texture->SetFile(folder, name.c_str(), 0);
        out.push_back(std::move(texture));
    }
    return true;
}

CTexture* Entry(const std::vector<std::unique_ptr<CTexture>>& list, int32_t n) {
    return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)].get()
                                                          : nullptr;
}

// Ids start at 1 and 0 means no layer, so id 5 takes entry 4. An id beyond the list is stored as
// 0, which means the caller's choice is lost and not retried later.
void SetLayer(uint8_t& storedId, CTexture*& texture, uint8_t id,
              const std::vector<std::unique_ptr<CTexture>>& list) {
    storedId = id;
    if (texture != nullptr) {
        texture->Release();
        texture = nullptr;
    }
    if (id == 0) {
        return;
    }
    CTexture* entry = Entry(list, id - 1);
    if (entry == nullptr) {
        storedId = 0;
        return;
    }
    texture = entry->AddRef();
}

// Must keep the 24-byte layout of the shared colour buffer and the field order of the FVF set in
// Draw.
struct SEmblemVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

}  // namespace


CEmblemList::~CEmblemList() {
    Clear();
}

// Stops at the first list that fails; lists read before it stay filled.
int CEmblemList::Load() {
    if (!LoadEmblemList("data/cloak/emblem/emblemlist.dat", "data/cloak/emblem/emblemtex",
                        m_MarkTextures) ||
        !LoadEmblemList("data/cloak/emblem/emblemback.dat", "data/cloak/emblem/backgroundtex",
                        m_BackgroundTextures) ||
        !LoadEmblemList("data/cloak/emblem/emblemfront.dat", "data/cloak/emblem/backgroundtex",
                        m_FrontTextures)) {
        return 0;
    }
    return 1;
}

// Destroys the textures, so sets that still use them must have called Release before.
void CEmblemList::Clear() {
    m_BackgroundTextures.clear();
    m_FrontTextures.clear();
    m_MarkTextures.clear();
}

CTexture* CEmblemList::Background(int32_t n) const {
    return Entry(m_BackgroundTextures, n);
}
CTexture* CEmblemList::Front(int32_t n) const {
    return Entry(m_FrontTextures, n);
}
CTexture* CEmblemList::Mark(int32_t n) const {
    return Entry(m_MarkTextures, n);
}

// Overwrites the texture pointers without releasing them, so it is for a set that holds none. The
// white colours leave the textures untinted.
void CEmblemSet::Init() {
    m_bLoaded = 0;
    m_pBackgroundTexture = m_pFrontTexture = m_pMarkTexture = nullptr;
    m_dwBackgroundColour = m_dwFrontColour = m_dwMarkColour = 0xFFFFFFFF;
    m_nMarkId = m_nBackgroundId = m_nFrontId = 0;
}

void CEmblemSet::SetFrontTexture(uint8_t id) {
    SetLayer(m_nFrontId, m_pFrontTexture, id, g_EmblemList.m_FrontTextures);
}
void CEmblemSet::SetBackgroundTexture(uint8_t id) {
    SetLayer(m_nBackgroundId, m_pBackgroundTexture, id, g_EmblemList.m_BackgroundTextures);
}
void CEmblemSet::SetMarkTexture(uint8_t id) {
    SetLayer(m_nMarkId, m_pMarkTexture, id, g_EmblemList.m_MarkTextures);
}

// Keeps ids and colours, so LoadTextures can bring the same layers back.
void CEmblemSet::Release() {
    for (CTexture** t : {&m_pBackgroundTexture, &m_pFrontTexture, &m_pMarkTexture}) {
        if (*t != nullptr) {
            (*t)->Release();
            *t = nullptr;
        }
    }
    m_bLoaded = 0;
}

// Passing each stored id to its own setter renews the texture pointer. m_bLoaded becomes 1 only
// once the index buffer exists, even if some ids had no texture.
void CEmblemSet::LoadTextures() {
    SetFrontTexture(m_nFrontId);
    SetBackgroundTexture(m_nBackgroundId);
    SetMarkTexture(m_nMarkId);
    if (!g_EmblemIndexBuffer) {
        IDevice* device = CRenderDevice::Get().GetDevice();
        if (device == nullptr) {
            return;
        }
        Ref<IIndexBuffer> buffer = device->CreateIndexBuffer(
            sizeof kEmblemIndices, usage::WriteOnly, Format::Index16, Pool::Managed);
        void* data = nullptr;
        if (!buffer || buffer->Lock(0, sizeof kEmblemIndices, &data, lock::None) != Result::Ok) {
            return;
        }
        std::memcpy(data, kEmblemIndices, sizeof kEmblemIndices);
        buffer->Unlock();
        g_EmblemIndexBuffer = buffer;
    }
    m_bLoaded = 1;
}

void CEmblemSet::Draw() {
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    if (device == nullptr || !rd.m_pSharedColorVB || !g_EmblemIndexBuffer) {
        return;
    }
    void* data = nullptr;
    if (rd.m_pSharedColorVB->Lock(0, 9 * sizeof(SEmblemVertex), &data, lock::Discard) !=
        Result::Ok) {
        return;
    }
    // Maps grid place to point number: the points run corners 0 to 3, edge middles 4 to 7, centre
    // 8. Place k = 5 takes point 5 and gets u = 1, v = 0.5.
    static constexpr int kGrid[9] = {0, 6, 1, 4, 8, 5, 2, 7, 3};
    auto* out = static_cast<SEmblemVertex*>(data);
    for (int k = 0; k < 9; ++k) {
        const plat::math::Vec3& p = m_Points[kGrid[k]];
        out[k] = {p.x,
                  p.y,
                  p.z,
                  0xFFFFFFFF,
                  0.5f * static_cast<float>(k % 3),
                  0.5f * static_cast<float>(k / 3)};
    }
    rd.m_pSharedColorVB->Unlock();
    device->SetIndices(g_EmblemIndexBuffer.Get());
    device->SetStreamSource(0, rd.m_pSharedColorVB.Get(), 0, sizeof(SEmblemVertex));
    device->SetFVF(fvf::Xyz | fvf::Diffuse | fvf::Tex(1));
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    // The tint comes from the texture factor and not from the vertices, so one fill serves all
    // three layers.
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::TFactor);
    const struct {
        CTexture* texture;
        uint32_t colour;
    } layers[3] = {{m_pBackgroundTexture, m_dwBackgroundColour},
                   {m_pFrontTexture, m_dwFrontColour},
                   {m_pMarkTexture, m_dwMarkColour}};
    // The order decides what covers what, with the mark last. The layers share their positions, so
    // an active depth test has to accept equal depth.
    for (const auto& layer : layers) {
        if (layer.texture == nullptr) {
            continue;
        }
        device->SetRenderState(RenderState::TextureFactor, layer.colour);
        device->SetTexture(0, layer.texture->m_pTexture.Get());
        device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 9, 0, 8);
    }
}

// Draw does nothing after this until a LoadTextures call makes the buffer again.
void ReleaseEmblemIndexBuffer() {
    g_EmblemIndexBuffer.Reset();
}
