#pragma once
// A fake effect for tests of effect users: it accepts any parameter or technique name, keeps
// the last value set on each parameter and writes every call as one line, and a scoped effect
// compiler that makes such effects (or fails on request) for the code under test.
//
// Lines: "param g_World", "technique RenderSceneBasic", "settechnique RenderSceneBasic",
// "begin", "pass 0", "commit", "endpass", "end", and for setters "set <name>".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/device.h"

namespace velmor::test {

class RecordingEffect : public plat::gfx::IEffect {
public:
    explicit RecordingEffect(uint32_t passCount = 1) : m_passCount(passCount) {}

    // Every call in order.
    std::vector<std::string> calls;
    // The parameter names looked up, in order.
    std::vector<std::string> lookups;
    // The last values set per parameter name: floats, vectors, matrices (16 floats each) and
    // float arrays as their floats; textures apart.
    std::map<std::string, std::vector<float>> values;
    std::map<std::string, plat::gfx::ITexture*> textures;
    // The count of the last matrix array per parameter name.
    std::map<std::string, size_t> matrixCounts;
    // When not empty, the only parameters the effect declares: others are not found.
    std::vector<std::string> declared;

    // Lines that set something ("set ..."), in order.
    std::vector<std::string> Sets() const;

    plat::gfx::ResourceType Type() const override { return plat::gfx::ResourceType::Effect; }
    uint32_t Id() const override { return 0; }
    void SetDebugName(std::string_view name) override { m_name = name; }
    const std::string& DebugName() const override { return m_name; }

    plat::gfx::EffectHandle GetParameterByName(std::string_view name) override;
    plat::gfx::EffectHandle GetTechniqueByName(std::string_view name) override;
    plat::gfx::Result SetTechnique(plat::gfx::EffectHandle technique) override;
    plat::gfx::EffectHandle GetCurrentTechnique() const override { return m_technique; }
    plat::gfx::Result SetBool(plat::gfx::EffectHandle p, bool value) override;
    plat::gfx::Result SetInt(plat::gfx::EffectHandle p, int32_t value) override;
    plat::gfx::Result SetFloat(plat::gfx::EffectHandle p, float value) override;
    plat::gfx::Result SetFloatArray(plat::gfx::EffectHandle p,
                                    std::span<const float> values) override;
    plat::gfx::Result SetVector(plat::gfx::EffectHandle p, const plat::math::Vec4& value) override;
    plat::gfx::Result SetMatrix(plat::gfx::EffectHandle p, const plat::gfx::Matrix& value) override;
    plat::gfx::Result SetMatrixArray(plat::gfx::EffectHandle p,
                                     std::span<const plat::gfx::Matrix> values) override;
    plat::gfx::Result SetTexture(plat::gfx::EffectHandle p, plat::gfx::ITexture* texture) override;
    plat::gfx::Result SetValue(plat::gfx::EffectHandle p, std::span<const uint8_t> bytes) override;
    plat::gfx::Result Begin(uint32_t* passCount, uint32_t flags) override;
    plat::gfx::Result BeginPass(uint32_t pass) override;
    plat::gfx::Result CommitChanges() override;
    plat::gfx::Result EndPass() override;
    plat::gfx::Result End() override;
    void OnLostDevice() override {}
    void OnResetDevice() override {}

private:
    plat::gfx::EffectHandle Handle(std::string_view name);
    // The parameter's name, or empty (and a "refused" line) for an unknown handle.
    std::string NameOf(plat::gfx::EffectHandle handle, std::string_view what);
    plat::gfx::Result Store(plat::gfx::EffectHandle p, std::vector<float> floats);

    uint32_t m_passCount;
    std::string m_name;
    std::vector<std::string> m_names;  // by handle - 1
    plat::gfx::EffectHandle m_technique = 0;
};

// While it lives, effect compiles make RecordingEffects (kept here, newest last), except the
// next `failures` compiles, which fail with an error text. The `none` compiler comes back at the
// end of the scope.
class ScopedEffectCompiler {
public:
    explicit ScopedEffectCompiler(uint32_t passCount = 1);
    ~ScopedEffectCompiler();
    ScopedEffectCompiler(const ScopedEffectCompiler&) = delete;
    ScopedEffectCompiler& operator=(const ScopedEffectCompiler&) = delete;

    int failures = 0;
    // Handed to every effect made (RecordingEffect::declared).
    std::vector<std::string> declared;
    std::vector<plat::gfx::Ref<RecordingEffect>> compiled;
    // The sources handed to the compiler, failed ones too.
    std::vector<std::string> sources;

    RecordingEffect* Last() const { return compiled.empty() ? nullptr : compiled.back().Get(); }
};

}  // namespace velmor::test
