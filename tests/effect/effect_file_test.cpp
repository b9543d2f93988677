// Reading effect files: every template field in file order over the defaults, the three magics,
// the lists in file order, and the damaged files that must not load.
#include "effect/effect_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "tests/effect/effect_files_fixture.h"
#include "tools/writers/effect_file_writer.h"

namespace effect_test {
namespace {

using plat::math::Vec3;

// Writes effect files into memory from a spec, reads them back and compares the result field by
// field, or, for damaged files, checks the sentence the reader fails with. Read wraps the bytes in
// a reader and hands out that sentence on request. OneTemplateFile gives most tests their common
// starting file, and FileFields flattens a template into a list of numbers so that two templates
// can be compared in one expectation. The last test goes a step further and copies a read template
// into a system, to see which fields and storage pass over.
bool Read(const std::vector<uint8_t>& bytes, SEffectFileContents& out, std::string* why = nullptr) {
    qzByteReader reader(bytes);
    const bool ok = ReadEffectFile(reader, out);
    if (why != nullptr) {
        *why = reader.Failure().what;
    }
    return ok;
}

// The file holds two templates: the first has values that differ from the defaults, the second is
// left at them. The entries name templates 1, 0, 1 with delays out of order, so any sorting would
// show, and the second effect has no entries.
EffectFileSpec OneTemplateFile(const std::string& magic) {
    EffectFileSpec spec;
    spec.magic = magic;
    spec.models = {"ring.3DE", "orb.3DE"};
    spec.textures = {"spark.dds", "glow.dds", "smoke.dds"};
    spec.templates = {DistinctTemplate(), EffectTemplateSpec{}};
    spec.effects = {MakeEffect("burst", {{1, 0.5f}, {0, 0.0f}, {1, 0.25f}}),
                    MakeEffect("none", {})};
    return spec;
}

// Every field the file gives, as numbers, in one list (EF3's two fields apart).
std::vector<double> FileFields(const CParticleData& t) {
    std::vector<double> v;
    // Pushes its arguments from left to right. A float or a 32-bit integer turns into a double
    // without loss, so comparing two such lists is exact.
    auto add = [&v](auto... values) { (v.push_back(static_cast<double>(values)), ...); };
    add(t.m_bRandomVelocity[0], t.m_bRandomVelocity[1], t.m_bRandomVelocity[2], t.m_bEmitForever,
        t.m_nDestBlend, t.m_nSwirlAxis, t.m_nSrcBlend, t.m_bLoop, t.m_nModelIndex, t.m_bModelPath,
        t.m_fFrameInterval, t.m_fRateMax, t.m_fLifeMax, t.m_fRateMin, t.m_fLifeMin, t.m_fEmitTime,
        t.m_fSwirlSpeed, t.m_fReserved);
    for (const Vec3& p : {t.m_vEmitBox, t.m_vGravity, t.m_vEmitCenter, t.m_vVelocityMin,
                          t.m_vVelocityMax, t.m_vAttractor}) {
        add(p.x, p.y, p.z);
    }
    add(t.m_nBillboard, t.m_bGravity, t.m_bAttractor, t.m_fAttractorStrength, t.m_bRandomSpin,
        t.m_bSpin, t.m_fSpinSpeed, t.m_nSpinAxis, t.m_bMirrorTiling, t.m_nStartAngleAxis,
        t.m_nStartAngleMin, t.m_nStartAngleMax);
    // A colour key adds five numbers, a speed key two, a size key three and a frame one, so a key
    // lost or added on one side also changes the length of the list.
    for (const SColorKey& k : t.m_ColorKeys) {
        add(k.r, k.g, k.b, k.a, k.time);
    }
    for (const SSpeedKey& k : t.m_SpeedKeys) {
        add(k.factor, k.time);
    }
    for (const SSizeKey& k : t.m_SizeKeys) {
        add(k.minimum, k.maximum, k.time);
    }
    for (int32_t frame : t.m_Frames) {
        add(frame);
    }
    return v;
}

TEST(EffectFileTest, EveryTemplateFieldLandsInFileOrderOverTheDefaults) {
    SEffectFileContents file;
    ASSERT_TRUE(Read(WriteEffectFile(OneTemplateFile("EFT")), file));
    ASSERT_EQ(file.templates.size(), 2u);
    const CParticleData& t = *file.templates[0];
    EXPECT_EQ(t.m_bRandomVelocity[0], 1);
    EXPECT_EQ(t.m_bRandomVelocity[1], 0);
    EXPECT_EQ(t.m_bRandomVelocity[2], 1);
    EXPECT_EQ(t.m_bEmitForever, 1);
    // Values such as this one differ from a new template's (5 against 1 here, 6 against 4 for the
    // source blend, 0 against -1 for the model index), so a field that was not read would fail.
    EXPECT_EQ(t.m_nDestBlend, 5);
    EXPECT_EQ(t.m_nSwirlAxis, 2);
    EXPECT_EQ(t.m_nSrcBlend, 6);
    EXPECT_EQ(t.m_bLoop, 1);
    EXPECT_EQ(t.m_nModelIndex, 0);
    EXPECT_EQ(t.m_bModelPath, 1);
    EXPECT_FLOAT_EQ(t.m_fFrameInterval, 0.25f);
    EXPECT_FLOAT_EQ(t.m_fRateMax, 40.0f);
    EXPECT_FLOAT_EQ(t.m_fLifeMax, 3.0f);
    EXPECT_FLOAT_EQ(t.m_fRateMin, 20.0f);
    EXPECT_FLOAT_EQ(t.m_fLifeMin, 2.0f);
    EXPECT_FLOAT_EQ(t.m_fEmitTime, 1.5f);
    EXPECT_FLOAT_EQ(t.m_fSwirlSpeed, 4.0f);
    EXPECT_FLOAT_EQ(t.m_fReserved, 9.0f);
    EXPECT_EQ(t.m_vEmitBox, (Vec3{1, 2, 3}));
    EXPECT_EQ(t.m_vGravity, (Vec3{0, -9, 0.5f}));
    EXPECT_EQ(t.m_vEmitCenter, (Vec3{4, 5, 6}));
    EXPECT_EQ(t.m_vVelocityMin, (Vec3{-2, -3, -4}));
    EXPECT_EQ(t.m_vVelocityMax, (Vec3{2, 3, 4}));
    EXPECT_EQ(t.m_nBillboard, 2);
    EXPECT_EQ(t.m_bGravity, 1);
    EXPECT_EQ(t.m_bAttractor, 1);
    EXPECT_EQ(t.m_vAttractor, (Vec3{7, 8, 9}));
    EXPECT_FLOAT_EQ(t.m_fAttractorStrength, 2.5f);
    EXPECT_EQ(t.m_bRandomSpin, 1);
    EXPECT_EQ(t.m_bSpin, 1);
    EXPECT_FLOAT_EQ(t.m_fSpinSpeed, 6.0f);
    EXPECT_EQ(t.m_nSpinAxis, 1);
    EXPECT_EQ(t.m_bMeshDepthWrite, 0) << "not in an EFT file";
    EXPECT_EQ(t.m_nGroundProjection, 0) << "not in an EFT file";
    ASSERT_EQ(t.m_ColorKeys.size(), 3u);
    EXPECT_FLOAT_EQ(t.m_ColorKeys[1].g, 1.0f);
    EXPECT_FLOAT_EQ(t.m_ColorKeys[1].a, 0.5f);
    EXPECT_FLOAT_EQ(t.m_ColorKeys[2].b, 1.0f);
    EXPECT_FLOAT_EQ(t.m_ColorKeys[2].time, 1.0f);
    ASSERT_EQ(t.m_SpeedKeys.size(), 2u);
    EXPECT_FLOAT_EQ(t.m_SpeedKeys[0].factor, 2.0f);
    EXPECT_FLOAT_EQ(t.m_SpeedKeys[1].time, 1.0f);
    ASSERT_EQ(t.m_SizeKeys.size(), 2u);
    EXPECT_FLOAT_EQ(t.m_SizeKeys[1].minimum, 0.3f);
    EXPECT_FLOAT_EQ(t.m_SizeKeys[1].maximum, 0.4f);
    EXPECT_FLOAT_EQ(t.m_SizeKeys[1].time, 0.7f);
    EXPECT_EQ(t.m_bMirrorTiling, 1);
    EXPECT_EQ(t.m_nStartAngleAxis, 3);
    // The minimum is larger than the maximum on purpose of the check: the pair comes through as
    // written, neither swapped nor clamped.
    EXPECT_EQ(t.m_nStartAngleMin, 300);
    EXPECT_EQ(t.m_nStartAngleMax, 60);
    EXPECT_EQ(t.m_Frames, (ParticleList<int32_t>{2, 0, 1})) << "frames keep file order";

    // What the file does not give keeps the defaults.
    EXPECT_EQ(t.m_fExtent, 0.0f);
    EXPECT_EQ(t.m_nRow, 0);
    EXPECT_TRUE(t.m_EffectName.empty());
    EXPECT_EQ(t.m_fStartDelay, 0.0f);
    EXPECT_EQ(t.m_bySpeedClass, 5);
    EXPECT_EQ(t.m_DefaultSizes[1], 0.5f);
    EXPECT_EQ(t.m_DefaultColors[2][3], 0.0f);

    // A template written with nothing set reads back as a new template.
    CParticleData fresh;
    // The second template went through the writer and the reader, so equality here means that the
    // spec's defaults and the class's defaults agree.
    EXPECT_EQ(FileFields(*file.templates[1]), FileFields(fresh));
    // The comparison above would still hold if both sets of defaults changed together, so these
    // lines pin the actual values.
    EXPECT_EQ(fresh.m_fSwirlSpeed, 10.0f);
    EXPECT_EQ(fresh.m_nSrcBlend, 4);
    EXPECT_EQ(fresh.m_nDestBlend, 1);
    EXPECT_EQ(fresh.m_nModelIndex, -1);
    EXPECT_EQ(fresh.m_nSpinAxis, 3);
    EXPECT_EQ(fresh.m_nStartAngleAxis, 1);
    EXPECT_EQ(fresh.m_vVelocityMin, (Vec3{-1, -1, -1}));
}

TEST(EffectFileTest, NamesAndEntriesKeepFileOrderAndTheTemplateAndEffectNamesAreSkipped) {
    SEffectFileContents file;
    // The template and effect names are written to the file but have no place in the contents. The
    // reader must still step over each by its length, or the entries that follow would be read
    // from the wrong bytes.
    ASSERT_TRUE(Read(WriteEffectFile(OneTemplateFile("EFT")), file));
    EXPECT_EQ(file.kind, EffectFileKind::Eft);
    EXPECT_EQ(file.models, (std::vector<std::string>{"ring.3DE", "orb.3DE"}));
    EXPECT_EQ(file.textures, (std::vector<std::string>{"spark.dds", "glow.dds", "smoke.dds"}));
    ASSERT_EQ(file.effects.size(), 2u);
    ASSERT_EQ(file.effects[0].size(), 3u);
    EXPECT_EQ(file.effects[0][0].particleTemplate, 1);
    EXPECT_FLOAT_EQ(file.effects[0][0].startDelay, 0.5f);
    EXPECT_EQ(file.effects[0][1].particleTemplate, 0);
    EXPECT_FLOAT_EQ(file.effects[0][2].startDelay, 0.25f);
    // An effect without entries keeps its place in the list, so the index of an effect is its
    // position in the file.
    EXPECT_TRUE(file.effects[1].empty());
}

TEST(EffectFileTest, AnEf2FileReadsAsEftAndEf3AddsItsTwoFields) {
    SEffectFileContents eft;
    SEffectFileContents ef2;
    SEffectFileContents ef3;
    const std::vector<uint8_t> eftBytes = WriteEffectFile(OneTemplateFile("EFT"));
    std::vector<uint8_t> ef2Bytes = WriteEffectFile(OneTemplateFile("EF2"));
    // Equal sizes are required first, because the comparison below walks the second buffer without
    // knowing its end. It starts at 3 to leave out the magic, the only part that differs.
    ASSERT_EQ(ef2Bytes.size(), eftBytes.size());
    EXPECT_TRUE(std::equal(eftBytes.begin() + 3, eftBytes.end(), ef2Bytes.begin() + 3));
    ASSERT_TRUE(Read(eftBytes, eft));
    ASSERT_TRUE(Read(ef2Bytes, ef2));
    ASSERT_TRUE(Read(WriteEffectFile(OneTemplateFile("EF3")), ef3));
    EXPECT_EQ(ef2.kind, EffectFileKind::Ef2);
    EXPECT_EQ(ef3.kind, EffectFileKind::Ef3);
    // FileFields leaves out the two fields that only EF3 has, so the lists can be equal for all
    // three kinds; those two are checked on their own below.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(FileFields(*ef2.templates[i]), FileFields(*eft.templates[i])) << i;
        EXPECT_EQ(FileFields(*ef3.templates[i]), FileFields(*eft.templates[i])) << i;
    }
    EXPECT_EQ(ef2.templates[0]->m_bMeshDepthWrite, 0);
    // Both fields are 1 here and 0 in the other kinds. They belong to each template, so a reader
    // that missed them would start the second template at the wrong byte.
    EXPECT_EQ(ef3.templates[0]->m_bMeshDepthWrite, 1);
    EXPECT_EQ(ef3.templates[0]->m_nGroundProjection, 1);
    EXPECT_EQ(ef3.effects.size(), 2u) << "the effects follow the longer templates";
}

TEST(EffectFileTest, ANameOf255BytesFitsAndTheNameEndsAtItsFirstZero) {
    EffectFileSpec spec;
    // The first name is the longest that fits, 255 letters and the zero making 256 bytes. The
    // second needs its explicit length of 5, since a plain literal would stop at the zero inside
    // it.
    spec.textures = {std::string(255, 't'), std::string("ab\0cd", 5)};
    spec.templates = {EffectTemplateSpec{}};
    // A template name is not kept, yet the same length limit applies to it, so its longest form
    // has to read as well.
    spec.templates[0].name = std::string(255, 'n');
    SEffectFileContents file;
    ASSERT_TRUE(Read(WriteEffectFile(spec), file));
    EXPECT_EQ(file.textures[0].size(), 255u);
    // The bytes after the zero are dropped from the name but still belong to its stored length, so
    // the reader has to move past them to reach the templates.
    EXPECT_EQ(file.textures[1], "ab");
}

// One damaged file per row: each must fail with the reader's sentence naming what was wrong.
TEST(EffectFileTest, DamagedFilesDoNotRead) {
    // Starts from a fresh good file for each row and applies one change, so a row fails for that
    // change alone. The count fields of the spec let the written count disagree with the items
    // that follow it.
    auto file = [](auto change) {
        EffectFileSpec spec = OneTemplateFile("EFT");
        change(spec);
        return WriteEffectFile(spec);
    };
    const std::vector<uint8_t> whole = WriteEffectFile(OneTemplateFile("EFT"));
    // The first model name: count 256 and no zero among its bytes (magic 3, model count 4,
    // name count 4, then the name).
    std::vector<uint8_t> unterminated =
        file([](EffectFileSpec& s) { s.models = {std::string(255, 'm')}; });
    // The name's bytes begin at 3 + 4 + 4 = 11, so the 255 letters take 11 to 265 and the closing
    // zero is at 266, which this overwrites.
    unterminated[11 + 255] = 'm';
    // The what column is a part of the expected sentence and names the count or name at fault. A
    // count such as 1 << 28, or 268435456, therefore has to be refused as a count, not later when
    // the items run out. The entry count row uses the last effect, which has no entries, so that
    // no bytes follow to pass for the two it claims.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* what;
    } cases[] = {
        {"wrong magic", file([](EffectFileSpec& s) { s.magic = "EFX"; }), "not an effect file"},
        {"lower-case magic", file([](EffectFileSpec& s) { s.magic = "eft"; }), "not an effect"},
        {"two bytes", {'E', 'F'}, "not an effect file"},
        {"negative model count", file([](EffectFileSpec& s) { s.modelCount = -1; }), "model count"},
        {"texture count beyond the file", file([](EffectFileSpec& s) { s.textureCount = 1 << 28; }),
         "texture count"},
        {"template count beyond the file", file([](EffectFileSpec& s) { s.templateCount = 3; }),
         "template count"},
        {"negative colour key count",
         file([](EffectFileSpec& s) { s.templates[0].colorKeyCount = -2; }), "colour key count"},
        {"speed key count beyond the file",
         file([](EffectFileSpec& s) { s.templates[0].speedKeyCount = 0x10000000; }),
         "speed key count"},
        {"size key count beyond the file",
         file([](EffectFileSpec& s) { s.templates[1].sizeKeyCount = 5000; }), "size key count"},
        {"negative frame count", file([](EffectFileSpec& s) { s.templates[0].frameCount = -1; }),
         "texture frame count"},
        {"negative effect count", file([](EffectFileSpec& s) { s.effectCount = -1; }),
         "effect count"},
        {"entry count beyond the file",
         file([](EffectFileSpec& s) { s.effects[1].entryCount = 2; }), "entry count"},
        {"model name of 256 bytes",
         file([](EffectFileSpec& s) { s.models[1] = std::string(256, 'm'); }), "model name"},
        {"texture name of 300 bytes",
         file([](EffectFileSpec& s) { s.textures[0] = std::string(300, 't'); }), "texture name"},
        {"template name of 256 bytes",
         file([](EffectFileSpec& s) { s.templates[1].name = std::string(256, 'n'); }),
         "template name"},
        {"effect name of 1000 bytes",
         file([](EffectFileSpec& s) { s.effects[0].name = std::string(1000, 'e'); }),
         "effect name"},
        {"a name filling its 256 bytes without a zero", unterminated, "longer than 255"},
        {"cut inside a template", std::vector<uint8_t>(whole.begin(), whole.begin() + 120), ""},
        {"cut inside the last entry", std::vector<uint8_t>(whole.begin(), whole.end() - 2), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New contents for each row, so nothing read from one damaged file can reach the next.
        SEffectFileContents contents;
        std::string why;
        EXPECT_FALSE(Read(c.bytes, contents, &why));
        EXPECT_NE(why.find(c.what), std::string::npos) << why;
    }
}

TEST(EffectFileTest, CopyTemplateLeavesTheOwnersFieldsAlone) {
    SEffectFileContents file;
    ASSERT_TRUE(Read(WriteEffectFile(OneTemplateFile("EF3")), file));
    CParticleData& t = *file.templates[0];
    // The fields from here on belong to whoever owns a system. They get values on the template
    // that differ from those on the system below, so one copied by mistake would show.
    t.m_vPosition = {1, 1, 1};
    t.m_vDirection = {0, 0, 1};
    t.m_vUp = {0, 1, 0};
    t.m_nRow = 44;
    t.m_EffectName = "template's";
    t.m_fStartDelay = 9.0f;
    t.m_fExtent = 3.0f;
    t.m_fEmitAccumulator = 0.75f;

    CParticleData system;
    system.m_vPosition = {5, 6, 7};
    system.m_nRow = 2;
    system.m_EffectName = "owner's";
    system.m_fStartDelay = 0.5f;
    system.m_fExtent = 1.0f;
    system.m_fEmitAccumulator = 0.25f;
    system.m_ColorKeys = {SColorKey{}};  // replaced, not appended to
    // The copy goes from t into the argument.
    t.CopyTemplate(system);
    // The template has three colour keys; had the copy appended to the one set above, there would
    // be four and the lists would differ.
    EXPECT_EQ(FileFields(system), FileFields(t));
    EXPECT_EQ(system.m_bMeshDepthWrite, 1);
    EXPECT_EQ(system.m_nGroundProjection, 1);
    EXPECT_EQ(system.m_vPosition, (Vec3{5, 6, 7}));
    // Direction and up were never set on the system, so they must still be zero although the
    // template has both.
    EXPECT_EQ(system.m_vDirection, Vec3{});
    EXPECT_EQ(system.m_vUp, Vec3{});
    EXPECT_EQ(system.m_nRow, 2);
    EXPECT_EQ(system.m_EffectName, "owner's");
    EXPECT_EQ(system.m_fStartDelay, 0.5f);
    EXPECT_EQ(system.m_fExtent, 1.0f);
    EXPECT_EQ(system.m_fEmitAccumulator, 0.25f);

    // A system's lists are its own: its owner may change them (a character's number effect sets
    // the first size key).
    system.m_SizeKeys[0].minimum = 42.0f;
    system.m_Frames.push_back(7);
    // 0.1 and three frames are what the file gave: the changes to the system's lists did not reach
    // the template.
    EXPECT_FLOAT_EQ(t.m_SizeKeys[0].minimum, 0.1f);
    EXPECT_EQ(t.m_Frames.size(), 3u);
    // No arena means that the system's lists have storage of their own. Had the copy taken the
    // template's allocator along, the lists would depend on the storage of the file's contents.
    EXPECT_EQ(system.m_SizeKeys.get_allocator().Arena(), nullptr);
    EXPECT_NE(t.m_SizeKeys.get_allocator().Arena(), nullptr) << "the file's one block";
    // Equal allocators on lists of two different templates show that the templates share one
    // arena.
    EXPECT_EQ(t.m_SizeKeys.get_allocator(), file.templates[1]->m_ColorKeys.get_allocator());

    system.Clear();
    EXPECT_TRUE(system.m_ColorKeys.empty());
    EXPECT_TRUE(system.m_SpeedKeys.empty());
    EXPECT_TRUE(system.m_SizeKeys.empty());
    EXPECT_TRUE(system.m_Frames.empty());
    // The 1 came from the template, while a new one has 3, so a Clear that also reset the plain
    // fields would fail here.
    EXPECT_EQ(system.m_nSpinAxis, 1) << "Clear empties the lists only";
}

}  // namespace
}  // namespace effect_test
