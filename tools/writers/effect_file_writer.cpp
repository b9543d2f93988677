/*
 * Turns an effect spec into file bytes in one forward pass through a single PacketWriter that the
 * helpers share. The main writer goes through magic, models, textures, templates and effects, and
 * hands each template to a helper along with a flag for the EF3 layout. Nothing is checked or
 * sorted, so the order of the write calls is the file format. A second function builds a spec of a
 * chosen size to feed the writer.
 */
#include "tools/writers/effect_file_writer.h"

#include "tools/writers/packet_writer.h"

namespace velmor::test {

namespace {

// The name "fire" gives count 5, four letters and a zero; an empty name still gives count 1 and
// the zero.
void String(PacketWriter& w, const std::string& text) {
    w.U32(static_cast<uint32_t>(text.size() + 1)).Bytes(text).U8(0);
}

void I32(PacketWriter& w, int32_t value) {
    w.U32(static_cast<uint32_t>(value));
}

// An override replaces the number alone: two items with a count of 5 write 5, and the caller still
// writes both items after it.
template <typename T>
void Count(PacketWriter& w, const std::vector<T>& items, std::optional<int32_t> count) {
    I32(w, count.value_or(static_cast<int32_t>(items.size())));
}

template <size_t N>
void Floats(PacketWriter& w, const std::array<float, N>& values) {
    for (float v : values) {
        w.F32(v);
    }
}

void Template(PacketWriter& w, const EffectTemplateSpec& t, bool ef3) {
    String(w, t.name);
    for (int32_t flag : t.randomVelocity) {
        I32(w, flag);
    }
    for (int32_t v :
         {t.emitForever, t.destBlend, t.swirlAxis, t.srcBlend, t.loop, t.modelIndex, t.modelPath}) {
        I32(w, v);
    }
    for (float v : {t.frameInterval, t.rateMax, t.lifeMax, t.rateMin, t.lifeMin, t.emitTime,
                    t.swirlSpeed, t.reserved}) {
        w.F32(v);
    }
    Floats(w, t.emitBox);
    Floats(w, t.gravity);
    Floats(w, t.emitCenter);
    Floats(w, t.velocityMin);
    Floats(w, t.velocityMax);
    I32(w, t.billboard);
    I32(w, t.gravityOn);
    I32(w, t.attractorOn);
    Floats(w, t.attractor);
    w.F32(t.attractorStrength);
    I32(w, t.randomSpin);
    I32(w, t.spinOn);
    w.F32(t.spinSpeed);
    I32(w, t.spinAxis);
    // These two fields sit in the middle of the record, so a flag that disagrees with the magic
    // would shift everything from the colour keys on.
    if (ef3) {
        I32(w, t.meshDepthWrite);
        I32(w, t.groundProjection);
    }
    Count(w, t.colorKeys, t.colorKeyCount);
    for (const auto& key : t.colorKeys) {
        Floats(w, key);
    }
    Count(w, t.speedKeys, t.speedKeyCount);
    for (const auto& key : t.speedKeys) {
        Floats(w, key);
    }
    Count(w, t.sizeKeys, t.sizeKeyCount);
    for (const auto& key : t.sizeKeys) {
        Floats(w, key);
    }
    for (int32_t v : {t.mirrorTiling, t.startAngleAxis, t.startAngleMin, t.startAngleMax}) {
        I32(w, v);
    }
    Count(w, t.frames, t.frameCount);
    for (int32_t frame : t.frames) {
        I32(w, frame);
    }
}

}  // namespace

std::vector<uint8_t> WriteEffectFile(const EffectFileSpec& spec) {
    PacketWriter w;
    w.Bytes(spec.magic);
    Count(w, spec.models, spec.modelCount);
    for (const std::string& name : spec.models) {
        String(w, name);
    }
    Count(w, spec.textures, spec.textureCount);
    for (const std::string& name : spec.textures) {
        String(w, name);
    }
    // The match is exact: every other magic, EF2 included, gets templates without the two extra
    // fields.
    const bool ef3 = spec.magic == "EF3";
    Count(w, spec.templates, spec.templateCount);
    for (const EffectTemplateSpec& t : spec.templates) {
        Template(w, t, ef3);
    }
    Count(w, spec.effects, spec.effectCount);
    for (const EffectSpec& effect : spec.effects) {
        String(w, effect.name);
        Count(w, effect.entries, effect.entryCount);
        for (const auto& [index, delay] : effect.entries) {
            I32(w, index);
            w.F32(delay);
        }
    }
    return w.Data();
}

EffectFileSpec GeneratedEffectFile(int32_t templates, int32_t keys) {
    EffectFileSpec spec;
    EffectSpec effect;
    for (int32_t t = 0; t < templates; ++t) {
        EffectTemplateSpec particle;
        particle.name = "particle " + std::to_string(t);
        particle.emitTime = 0.5f + static_cast<float>(t) * 0.1f;
        // With 4 keys the times are 0, 0.25, 0.5 and 0.75, so 1 is not reached and alpha ends at
        // 0.25. With 0 keys the loop is skipped and nothing divides by zero.
        for (int32_t k = 0; k < keys; ++k) {
            const float time = static_cast<float>(k) / static_cast<float>(keys);
            particle.colorKeys.push_back({1.0f, 0.5f, 0.25f, 1.0f - time, time});
            particle.speedKeys.push_back({1.0f + time, time});
            particle.sizeKeys.push_back({0.1f + time, 0.2f + time, time});
            particle.frames.push_back(k);
        }
        spec.templates.push_back(std::move(particle));
        // The entry index t is the position the template just took in the list; template 3 gets a
        // delay of 0.15.
        effect.entries.emplace_back(t, static_cast<float>(t) * 0.05f);
    }
    spec.effects.push_back(std::move(effect));
    return spec;
}

}  // namespace velmor::test
