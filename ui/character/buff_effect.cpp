// The buff stroke's single instance.

#include "ui/character/buff_effect.h"

#include <memory>

namespace {

std::unique_ptr<CBuffEffect>& Instance() {
    // Built on the first call and shared by Get and ReleaseBuffEffect.
    static std::unique_ptr<CBuffEffect> instance;
    return instance;
}

}  // namespace

CBuffEffect::CBuffEffect() {
    m_Image.Load("data/interface", "slot/buff_stroke.tga", 0, 0);
}

CBuffEffect::~CBuffEffect() {
    m_Image.Release();
}

CBuffEffect& CBuffEffect::Get() {
    // Taken by reference, so that the new object lands in the shared pointer.
    std::unique_ptr<CBuffEffect>& instance = Instance();
    if (!instance) {
        instance = std::make_unique<CBuffEffect>();
    }
    return *instance;
}

void CBuffEffect::Draw(int32_t x, int32_t y) const {
    m_Image.Draw(x, y);
}

void ReleaseBuffEffect() {
    // References obtained from Get earlier are invalid after this.
    Instance().reset();
}
